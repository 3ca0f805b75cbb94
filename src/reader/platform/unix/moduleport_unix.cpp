// Linux and macOS: the module's port through Qt's serial port module.
#include "reader/moduleport.h"
#include "reader/platform/serialportplatform.h"

#include <QSerialPort>
#include <QTimer>

namespace codarvine {

namespace {

class QtModulePort final : public ModulePort {
public:
    QtModulePort() {
        // Qt does not always notice an unplugged adapter (a terminal hung up reads as nothing): the port is looked
        // at once a second while it is open.
        m_watch.setInterval(1000);
        connect(&m_watch, &QTimer::timeout, this, [this] { checkAttached(); });
    }

    std::optional<QString> open(const QString& name) override {
        close();
        auto port = std::make_unique<QSerialPort>(name);
        port->setBaudRate(QSerialPort::Baud9600);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
        if (!port->open(QIODevice::ReadOnly)) {
            return port->errorString();
        }
        m_port = std::move(port);
        connect(m_port.get(), &QSerialPort::readyRead, this, [this] { readArrived(); });
        connect(m_port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            // A resource error is the port gone (the adapter unplugged); the others leave it usable.
            if (error == QSerialPort::ResourceError || error == QSerialPort::DeviceNotFoundError) {
                lose(m_port->errorString());
            }
        });
        m_watch.start();
        // What came before the connection, once the caller has told that the port is open.
        QTimer::singleShot(0, m_port.get(), [this] { readArrived(); });
        return std::nullopt;
    }

    bool isOpen() const override { return m_port != nullptr && m_port->isOpen(); }

    void close() override {
        m_watch.stop();
        if (m_port) {
            m_port->disconnect(this);
            m_port->close();
            // Deleted later: this may run inside the port's own signal.
            m_port.release()->deleteLater();
        }
    }

private:
    void readArrived() {
        if (!isOpen()) {
            return;
        }
        const QByteArray bytes = m_port->readAll();
        if (bytes.isEmpty()) {
            checkAttached(); // readable with nothing to read: the other end may have hung up
            return;
        }
        emit received(bytes);
    }

    void checkAttached() {
        if (isOpen() && !PortDeviceAttached(*m_port)) {
            lose(QStringLiteral("the device is gone"));
        }
    }

    void lose(const QString& why) {
        close();
        emit lost(why);
    }

    std::unique_ptr<QSerialPort> m_port;
    QTimer m_watch;
};

} // namespace

std::unique_ptr<ModulePort> MakeModulePort() {
    return std::make_unique<QtModulePort>();
}

} // namespace codarvine
