#include "serialportaccess.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>
#include <fstream>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#endif

#if defined(CODARVINE_HAVE_UDEV)
#include <libudev.h>
#endif

namespace codarvine {

namespace {

// A product string is at most 126 UTF-16 characters; anything longer than this is not a USB product file.
constexpr std::size_t kMaxProductBytes = 512;
// ttyUSB: port folder, interface, USB device; ttyACM: interface, USB device.
constexpr int kMaxLevelsUp = 3;
// The transmit half of a purge mask (D2XX's FT_PURGE_TX).
constexpr std::uint32_t kPurgeTransmit = 2;

bool SafePortName(const std::string& name) {
    return !name.empty() && name != "." && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text(kMaxProductBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad() || got > kMaxProductBytes) {
        return std::nullopt;
    }
    text.resize(got);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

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

std::string DecodeUdevEncoded(std::string_view encoded) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::string text;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '\\' && i + 3 < encoded.size() && encoded[i + 1] == 'x' && hex(encoded[i + 2]) >= 0 &&
            hex(encoded[i + 3]) >= 0) {
            text += static_cast<char>(hex(encoded[i + 2]) * 16 + hex(encoded[i + 3]));
            i += 3;
        } else {
            text += encoded[i];
        }
    }
    return text;
}

std::optional<std::string> SysfsUsbProduct(const std::filesystem::path& classTty, const std::string& portName) {
    if (!SafePortName(portName)) {
        return std::nullopt;
    }
    // The paths stay textually under <classTty>/<portName>/device; ".." walks up the device tree the link points
    // into, as the kernel resolves it.
    std::filesystem::path folder = classTty / portName / "device";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    for (int level = 0; level <= kMaxLevelsUp; ++level) {
        const std::filesystem::path product = folder / "product";
        if (std::filesystem::is_regular_file(product, error)) {
            return ReadSmallFile(product);
        }
        folder /= "..";
    }
    return std::nullopt;
}

std::string SerialPortDescription(const std::string& udevModelEncoded, const std::string& portName,
                                  const std::filesystem::path& classTty) {
    if (std::optional<std::string> product = SysfsUsbProduct(classTty, portName)) {
        return *product;
    }
    return DecodeUdevEncoded(udevModelEncoded);
}

#if defined(Q_OS_LINUX) && defined(CODARVINE_HAVE_UDEV)
// udev's encoded model name of a tty, when the udev daemon has recorded one.
std::string UdevModelEncoded(udev* context, const std::string& portName) {
    if (context == nullptr) {
        return {};
    }
    udev_device* device = udev_device_new_from_subsystem_sysname(context, "tty", portName.c_str());
    if (device == nullptr) {
        return {};
    }
    const char* value = udev_device_get_property_value(device, "ID_MODEL_ENC");
    std::string model = value != nullptr ? value : "";
    udev_device_unref(device);
    return model;
}
#endif

std::vector<SerialPortEntry> SystemSerialPorts() {
    std::vector<SerialPortEntry> ports;
#if defined(Q_OS_LINUX) && defined(CODARVINE_HAVE_UDEV)
    const std::unique_ptr<udev, udev* (*)(udev*)> context(udev_new(), &udev_unref);
#endif
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry entry;
        entry.portName = info.portName().toStdString();
#ifdef Q_OS_LINUX
        // Qt's description is udev's plain model name with every "_" turned into a space, so "Zorva_Reader" would
        // match too; the product text itself is compared instead.
#if defined(CODARVINE_HAVE_UDEV)
        entry.description = SerialPortDescription(UdevModelEncoded(context.get(), entry.portName), entry.portName);
#else
        entry.description = SerialPortDescription({}, entry.portName);
#endif
#else
        entry.description = info.description().toStdString(); // macOS: the USB product string
#endif
        entry.systemLocation = info.systemLocation().toStdString();
        entry.serialNumber = info.serialNumber().toStdString();
        ports.push_back(std::move(entry));
    }
    return ports;
}

SerialPortAccess::SerialPortAccess(SerialPortLister lister) : m_lister(std::move(lister)) {}

SerialPortAccess::~SerialPortAccess() = default;

QSerialPort* SerialPortAccess::port(Handle handle) const {
    const auto found = m_ports.find(handle);
    return found == m_ports.end() ? nullptr : found->second.get();
}

std::optional<std::uint32_t> SerialPortAccess::countDevices() {
    m_counted = m_lister();
    return static_cast<std::uint32_t>(m_counted->size());
}

std::optional<std::vector<DeviceListEntry>> SerialPortAccess::listDevices(std::uint32_t count) {
    std::vector<SerialPortEntry> ports = m_counted ? std::move(*m_counted) : m_lister();
    m_counted.reset();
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
    const std::vector<SerialPortEntry> ports = m_lister();
    const auto found = std::find_if(ports.begin(), ports.end(),
                                    [&](const SerialPortEntry& port) { return port.description == description; });
    if (found == ports.end()) {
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
    m_failure = {};
    const Handle handle = m_nextHandle++;
    m_ports.emplace(handle, std::move(opened));
    return handle;
}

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
    serial->clear();
    serial->setBaudRate(57600);
    serial->setDataBits(QSerialPort::Data8);
    serial->setParity(QSerialPort::NoParity);
    serial->setStopBits(QSerialPort::OneStop);
    serial->setFlowControl(QSerialPort::NoFlowControl);
    // A port without modem lines (a pseudo-terminal, some adapters) refuses these; the reader works without them.
    serial->setRequestToSend(true);
    serial->setDataTerminalReady(true);
    if (serial->error() != QSerialPort::ResourceError) {
        serial->clearError();
    }
}

bool SerialPortAccess::queueStatus(Handle handle) {
    QSerialPort* serial = port(handle);
    bool live = serial != nullptr && serial->isOpen() && serial->error() != QSerialPort::ResourceError;
#ifdef Q_OS_UNIX
    // A terminal that has been hung up (the USB device unplugged) fails every query on it.
    int waiting = 0;
    live = live && ::ioctl(static_cast<int>(serial->handle()), FIONREAD, &waiting) == 0;
#endif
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
    if (!serial || !serial->isOpen() || serial->error() == QSerialPort::ResourceError) {
        return {};
    }
    // The port's buffer fills from the event loop; when it is empty, one look at the terminal without waiting
    // (a zero time-out) takes what the driver has queued since.
    if (serial->bytesAvailable() == 0) {
        serial->waitForReadyRead(0);
    }
    if (serial->error() == QSerialPort::TimeoutError) {
        serial->clearError();
    }
    const QByteArray data = serial->read(static_cast<qint64>(kReadBufferSize));
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

} // namespace codarvine
