#include "ptyserve.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace codarvine::sim {

namespace {

std::uint32_t Baud(speed_t speed) {
    struct Rate {
        speed_t speed;
        std::uint32_t baud;
    };
    static constexpr Rate kRates[] = {{B9600, 9600},   {B19200, 19200},   {B38400, 38400},
                                      {B57600, 57600}, {B115200, 115200}, {B230400, 230400}};
    for (const Rate& rate : kRates) {
        if (rate.speed == speed) {
            return rate.baud;
        }
    }
    return 0;
}

// The line as the program has set the terminal end; the master end reports the same settings.
void TakeLineSettings(int master, LineSettings& line) {
    termios settings{};
    if (::tcgetattr(master, &settings) != 0) {
        return;
    }
    line.baudRate = Baud(::cfgetospeed(&settings));
    line.wordLength = (settings.c_cflag & CSIZE) == CS8 ? 8 : 7;
    line.parity = (settings.c_cflag & PARENB) ? 2 : 0;
    line.stopBits = (settings.c_cflag & CSTOPB) ? 2 : 0;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

bool ServePtyTurn(int master, SimulatedDevices& devices, DeviceAccess::Handle reader, int waitMs) {
    std::vector<std::uint8_t> buffer(4096);
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, waitMs) > 0 && (ready.revents & POLLIN)) {
        const ssize_t got = ::read(master, buffer.data(), buffer.size());
        if (got > 0) {
            // The line as it is now, after the wait: the host sets the speed and writes its first request at once,
            // and that request must be heard at the new speed.
            if (LineSettings* line = devices.lineSettings(reader)) {
                TakeLineSettings(master, *line);
            }
            devices.write(reader, std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + got));
        }
    }
    const std::vector<std::uint8_t> reply = devices.read(reader);
    return reply.empty() || WriteAll(master, reply);
}

} // namespace codarvine::sim
