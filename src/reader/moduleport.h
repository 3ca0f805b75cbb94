// The serial port a 125 kHz UART reader module is read from: opened by name at 9600 baud 8N1 for reading, its bytes
// handed on as they arrive (never waited for), its loss told. One implementation per system, chosen by the build:
// Qt's serial port on Linux and macOS, the Win32 COM port calls on Windows (Qt for Windows is built without its
// serial port module).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace codarvine {

class ModulePort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the port; the system's words why not when it cannot (the port stays closed). What had arrived before is
    // handed on after the caller's turn of the event loop.
    virtual std::optional<QString> open(const QString& name) = 0;
    virtual bool isOpen() const = 0;
    // Closes the port; nothing more is told.
    virtual void close() = 0;

signals:
    // Bytes arrived, in order.
    void received(const QByteArray& bytes);
    // The port went away (the adapter unplugged) or can no longer be read, in the system's words; it is closed.
    void lost(const QString& why);
};

// This system's module port.
std::unique_ptr<ModulePort> MakeModulePort();

} // namespace codarvine
