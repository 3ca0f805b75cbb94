// What the serial port access asks of the operating system beyond Qt's serial port module: one implementation per
// platform folder, chosen by the build.
#pragma once

#include <QList>

#include <string>
#include <vector>

class QSerialPort;
class QSerialPortInfo;

namespace codarvine {

// The USB product description of each port, in the order given, spelled exactly as the device gives it: the reader
// is told from other adapters by this text alone.
std::vector<std::string> UsbDescriptions(const QList<QSerialPortInfo>& ports);

// False once the device behind an open port has gone, even where Qt has not noticed it yet.
bool PortDeviceAttached(QSerialPort& port);

} // namespace codarvine
