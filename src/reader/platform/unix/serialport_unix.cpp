// Linux and macOS: an unplugged USB serial adapter leaves its terminal hung up.
#include "reader/platform/serialportplatform.h"

#include <QSerialPort>

#include <sys/ioctl.h>

namespace codarvine {

bool PortDeviceAttached(QSerialPort& port) {
    // A terminal that has been hung up (the USB device unplugged) fails every query on it.
    int waiting = 0;
    return ::ioctl(static_cast<int>(port.handle()), FIONREAD, &waiting) == 0;
}

} // namespace codarvine
