// Windows: Qt's description of a port as the system lists it, and Qt's own notice of a removed device.
#include "serialportplatform.h"

#include <QSerialPort>
#include <QSerialPortInfo>

namespace codarvine {

std::vector<std::string> UsbDescriptions(const QList<QSerialPortInfo>& ports) {
    std::vector<std::string> descriptions;
    descriptions.reserve(static_cast<std::size_t>(ports.size()));
    for (const QSerialPortInfo& info : ports) {
        descriptions.push_back(info.description().toStdString());
    }
    return descriptions;
}

// A removed device shows as the port's resource error, which the caller checks already.
bool PortDeviceAttached(QSerialPort&) {
    return true;
}

} // namespace codarvine
