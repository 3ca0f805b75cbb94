// macOS: Qt's description of a port is the USB product string itself.
#include "reader/platform/serialportplatform.h"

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

} // namespace codarvine
