/*
 * Gives the reader link its device calls on top of QSerialPort. openByDescription() finds a port
 * by its description, opens it and hands out a number; the later calls look the port up by that
 * number and do nothing, or return empty or false, when it is unknown. The open ports are owned by
 * the handle map. Failures to open and a lost port are kept in m_failure for lastFailure().
 */
#include "reader/serialportaccess.h"

#include "reader/platform/serialportplatform.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>

namespace codarvine {

namespace {

// The transmit half of a purge mask (D2XX's FT_PURGE_TX).
constexpr std::uint32_t kPurgeTransmit = 2;

// The three recognised errors are told by their kind alone; any other carries Qt's own error text,
// since its kind says nothing.
AccessFailure OpenFailure(const QSerialPort& port, const std::string& path) {
    switch (port.error()) {
    case QSerialPort::PermissionError:
        return {AccessProblem::NoPermission, path, ""};
    case QSerialPort::OpenError:
        return {AccessProblem::Busy, path, ""};
    case QSerialPort::DeviceNotFoundError:
        return {AccessProblem::PortGone, path, ""};
    default:
        return {AccessProblem::Other, path, port.errorString().toStdString()};
    }
}

} // namespace

std::vector<SerialPortEntry> SystemSerialPorts() {
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    // Runs parallel to infos: description i belongs to port i, which the loop below relies on.
    const std::vector<std::string> descriptions = UsbDescriptions(infos);
    std::vector<SerialPortEntry> ports;
    ports.reserve(descriptions.size());
    for (qsizetype i = 0; i < infos.size(); ++i) {
        const QSerialPortInfo& info = infos.at(i);
        SerialPortEntry entry;
        entry.portName = info.portName().toStdString();
        entry.description = descriptions.at(static_cast<std::size_t>(i));
        entry.systemLocation = info.systemLocation().toStdString();
        entry.serialNumber = info.serialNumber().toStdString();
        ports.push_back(std::move(entry));
    }
    return ports;
}

SerialPortAccess::SerialPortAccess(SerialPortLister lister) : m_lister(std::move(lister)) {}

// Defined here because the header only declares QSerialPort. Destroying the map closes the ports
// still open.
SerialPortAccess::~SerialPortAccess() = default;

// The map keeps ownership, so the pointer holds only until close() for that handle. Null for a
// handle that is not open, including the 0 of a failed open.
QSerialPort* SerialPortAccess::port(Handle handle) const {
    const auto found = m_ports.find(handle);
    return found == m_ports.end() ? nullptr : found->second.get();
}

std::optional<std::uint32_t> SerialPortAccess::countDevices() {
    m_counted = m_lister();
    return static_cast<std::uint32_t>(m_counted->size());
}

std::optional<std::vector<DeviceListEntry>> SerialPortAccess::listDevices(std::uint32_t count) {
    // Uses up the list taken by the last count, so count and entries agree even if a port appears
    // in between; without a count before it, the system is asked now.
    std::vector<SerialPortEntry> ports = m_counted ? std::move(*m_counted) : m_lister();
    // Needed after the move: the optional would still hold a moved-from vector, and the next call
    // would take that for the list.
    m_counted.reset();
    // With three ports and a count of 1 only the first is given; with fewer ports than count the
    // result is simply shorter.
    if (ports.size() > count) {
        ports.resize(count);
    }
    std::vector<DeviceListEntry> entries;
    entries.reserve(ports.size());
    for (const SerialPortEntry& port : ports) {
        DeviceListEntry entry;
        entry.serial = port.serialNumber.substr(0, 16);
        entry.description = port.description.substr(0, 64);
        entries.push_back(std::move(entry));
    }
    return entries;
}

DeviceAccess::Handle SerialPortAccess::openByDescription(const std::string& description) {
    // Asks afresh instead of using m_counted, so a port that has gone since the last search is not
    // tried.
    const std::vector<SerialPortEntry> ports = m_lister();
    const auto found = std::find_if(ports.begin(), ports.end(),
                                    [&](const SerialPortEntry& port) { return port.description == description; });
    if (found == ports.end()) {
        // No path is known here, so the description looked for stands in its place.
        m_failure = {AccessProblem::PortGone, description, ""};
        return 0;
    }
    auto opened = std::make_unique<QSerialPort>();
    opened->setPortName(QString::fromStdString(found->systemLocation));
    if (!opened->open(QIODevice::ReadWrite)) {
        // The link retries and shows "Rozłączony"; the reader group's tooltip says why.
        m_failure = OpenFailure(*opened, found->systemLocation);
        return 0;
    }
    // Clears the reason left by an earlier failed attempt.
    m_failure = {};
    // Numbers count up from 1 and a closed one is not handed out again, so an old handle cannot
    // reach a newer port; 0 stays free to mean failure.
    const Handle handle = m_nextHandle++;
    m_ports.emplace(handle, std::move(opened));
    return handle;
}

// A handle that is unknown or already closed is ignored, so closing twice does no harm.
void SerialPortAccess::close(Handle handle) {
    const auto found = m_ports.find(handle);
    if (found != m_ports.end()) {
        found->second->close();
        m_ports.erase(found);
    }
}

void SerialPortAccess::configure(Handle handle) {
    QSerialPort* serial = port(handle);
    if (!serial || !serial->isOpen()) {
        return;
    }
    // Drops what both buffers hold from before the line settings are applied.
    serial->clear();
    serial->setBaudRate(57600);
    serial->setDataBits(QSerialPort::Data8);
    serial->setParity(QSerialPort::NoParity);
    serial->setStopBits(QSerialPort::OneStop);
    serial->setFlowControl(QSerialPort::NoFlowControl);
    // A port without modem lines (a pseudo-terminal, some adapters) refuses these; the reader works without them.
    serial->setRequestToSend(true);
    serial->setDataTerminalReady(true);
    // Clears the error that a refused line leaves behind, but keeps a resource error, by which
    // queueStatus() and read() recognise a lost port.
    if (serial->error() != QSerialPort::ResourceError) {
        serial->clearError();
    }
}

bool SerialPortAccess::queueStatus(Handle handle) {
    // The order matters: the null test guards the calls after it, and the device is looked for
    // only when the port is open and has no resource error.
    QSerialPort* serial = port(handle);
    const bool live = serial != nullptr && serial->isOpen() && serial->error() != QSerialPort::ResourceError &&
                      PortDeviceAttached(*serial);
    if (!live) {
        m_failure = {AccessProblem::Lost,
                     serial != nullptr ? QSerialPortInfo(*serial).systemLocation().toStdString() : std::string(),
                     serial != nullptr ? serial->errorString().toStdString() : std::string()};
    }
    return live;
}

void SerialPortAccess::purge(Handle handle, std::uint32_t mask) {
    QSerialPort* serial = port(handle);
    if (!serial || !serial->isOpen()) {
        return;
    }
    // The two bits are tested separately, so one call can empty both directions.
    if (mask & kPurgeReceive) {
        serial->clear(QSerialPort::Input);
    }
    if (mask & kPurgeTransmit) {
        serial->clear(QSerialPort::Output);
    }
}

void SerialPortAccess::write(Handle handle, const std::vector<std::uint8_t>& bytes) {
    QSerialPort* serial = port(handle);
    if (!serial || !serial->isOpen() || bytes.empty()) {
        return;
    }
    serial->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    serial->flush(); // hands the frame to the driver now, without waiting for the line
}

std::vector<std::uint8_t> SerialPortAccess::read(Handle handle) {
    QSerialPort* serial = port(handle);
    // An empty result can mean a lost port as well as no data; queueStatus() tells the two apart.
    if (!serial || !serial->isOpen() || serial->error() == QSerialPort::ResourceError) {
        return {};
    }
    // The port's buffer fills from the event loop; when it is empty, one look at the terminal without waiting
    // (a zero time-out) takes what the driver has queued since.
    if (serial->bytesAvailable() == 0) {
        serial->waitForReadyRead(0);
    }
    // The zero time-out normally ends in this error when nothing has come; it is cleared so that
    // it does not stay on the port as a failure.
    if (serial->error() == QSerialPort::TimeoutError) {
        serial->clearError();
    }
    // Takes at most kReadBufferSize bytes; the rest stays in the port's buffer for the next call.
    const QByteArray data = serial->read(static_cast<qint64>(kReadBufferSize));
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

} // namespace codarvine
