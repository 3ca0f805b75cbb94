#include "reader/serial125khzsource.h"

#include "conversion/tagdumpparts.h"
#include "reader/platform/serialportplatform.h"
#include "reader/readersession.h"

#include <QSerialPort>
#include <QTimer>

#include <span>
#include <utility>

namespace codarvine {

std::vector<std::uint8_t> Serial125kHzTagBytes(const std::string& code) {
    if (code.size() != 10) {
        return {};
    }
    const QByteArray id = QByteArray::fromHex(QByteArray::fromStdString(code));
    if (id.size() != 5 || id.toHex().toUpper() != QByteArray::fromStdString(code).toUpper()) {
        return {}; // a character that is no hexadecimal digit
    }
    return dumpparts::Em4100FrameBytes(std::vector<std::uint8_t>(id.begin(), id.end()));
}

Serial125kHzSource::Serial125kHzSource(QString portName, QObject* parent)
    : QObject(parent), m_portName(std::move(portName)), m_readerName(Serial125kHzReaderName(m_portName)) {
    m_reopen = new QTimer(this);
    m_reopen->setSingleShot(true);
    m_reopen->setInterval(kReopenInterval);
    connect(m_reopen, &QTimer::timeout, this, [this] { tryOpen(); });
    // Qt does not always notice an unplugged adapter (a terminal hung up reads as nothing): the port is looked at
    // once a second while it is open.
    m_watch = new QTimer(this);
    m_watch->setInterval(kReopenInterval);
    connect(m_watch, &QTimer::timeout, this, [this] { checkAttached(); });
}

Serial125kHzSource::~Serial125kHzSource() = default;

void Serial125kHzSource::start() {
    tryOpen();
}

bool Serial125kHzSource::isOpen() const {
    return m_port != nullptr && m_port->isOpen();
}

void Serial125kHzSource::tryOpen() {
    auto port = std::make_unique<QSerialPort>(m_portName);
    port->setBaudRate(QSerialPort::Baud9600);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadOnly)) {
        lose(port->errorString());
        return;
    }
    m_port = std::move(port);
    connect(m_port.get(), &QSerialPort::readyRead, this, [this] { readArrived(); });
    connect(m_port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A resource error is the port gone (the adapter unplugged); the others leave it usable.
        if (error == QSerialPort::ResourceError || error == QSerialPort::DeviceNotFoundError) {
            lose(m_port->errorString());
        }
    });
    m_lostTold = false;
    m_watch->start();
    emit portOpened();
    readArrived(); // what came before the connection
}

void Serial125kHzSource::readArrived() {
    if (!isOpen()) {
        return;
    }
    const QByteArray bytes = m_port->readAll();
    if (bytes.isEmpty()) {
        checkAttached(); // readable with nothing to read: the other end may have hung up
        return;
    }
    const Serial125kHzDecoder::Counts before = m_decoder.counts();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::vector<std::string> codes =
        m_decoder.feed(std::span<const std::uint8_t>(data, static_cast<std::size_t>(bytes.size())));
    const Serial125kHzDecoder::Counts& after = m_decoder.counts();
    if (after.strayBytes != before.strayBytes || after.badChecksums != before.badChecksums ||
        after.badFrames != before.badFrames) {
        emit faultsCounted(after);
    }
    for (const std::string& code : codes) {
        const std::vector<std::uint8_t> frame = Serial125kHzTagBytes(code);
        if (!frame.empty()) {
            emit tagPresented(
                QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size())));
        }
    }
}

void Serial125kHzSource::checkAttached() {
    if (isOpen() && !PortDeviceAttached(*m_port)) {
        lose(QStringLiteral("the device is gone"));
    }
}

void Serial125kHzSource::lose(const QString& why) {
    m_watch->stop();
    if (m_port) {
        m_port->disconnect(this);
        m_port->close();
        // Deleted later: this may run inside the port's own signal.
        m_port.release()->deleteLater();
    }
    if (!m_lostTold) {
        m_lostTold = true;
        emit portLost(why);
    }
    m_reopen->start();
}

} // namespace codarvine
