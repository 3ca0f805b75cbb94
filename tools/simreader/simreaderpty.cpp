// simreader-pty: the simulated Zorva Reader on a pseudo-terminal, for the program's serial port layer without
// hardware. Creates the terminal pair, prints the terminal's path on the first line of its output, and plays the
// reader on it with the script from the environment (as the library form reads it). The terminal end takes the
// line settings the program makes: the reader answers only at 57600 baud, 8 data bits, no parity, 1 stop bit.
// When the script unplugs the reader, or on SIGTERM/SIGINT, the terminal is hung up and the program ends.
#include "ptyserve.h"
#include "simreader.h"
#include "simscript.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

using codarvine::sim::SimulatedDevices;

volatile std::sig_atomic_t g_stop = 0;

void Stop(int) {
    g_stop = 1;
}

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main() {
    codarvine::sim::ScriptChoice choice =
        codarvine::sim::ScriptFromEnvironment([](const char* name) { return std::getenv(name); });
    if (!choice.error.empty()) {
        std::fprintf(stderr, "simreader-pty: %s; the default script runs instead\n", choice.error.c_str());
    }
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname(master) == nullptr) {
        std::perror("simreader-pty: pseudo-terminal");
        return 1;
    }
    const char* terminal = ::ptsname(master);
    // Holding the terminal end open keeps the pair up while the program has not opened it (yet, or again), so the
    // master end never reads as hung up; no byte is read through this descriptor.
    const int held = ::open(terminal, O_RDWR | O_NOCTTY);
    if (held < 0) {
        std::perror("simreader-pty: terminal end");
        return 1;
    }
    std::printf("%s\n", terminal);
    std::fflush(stdout);
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);

    SimulatedDevices devices(std::move(choice.script), &SteadyMilliseconds);
    const SimulatedDevices::Handle reader = devices.openWhere(
        [](std::size_t, const codarvine::DeviceListEntry&) { return true; }); // the script's first device
    if (reader == 0) {
        std::fprintf(stderr, "simreader-pty: the script lists no device to open\n");
        return 1;
    }
    while (g_stop == 0 && devices.queueStatus(reader)) {
        // Wake for the host's bytes, or when the next reply is due.
        int wait = 5;
        if (const auto due = devices.nextArrival(reader)) {
            wait = static_cast<int>(std::clamp<std::int64_t>(*due - devices.now(), 0, 5));
        }
        if (!codarvine::sim::ServePtyTurn(master, devices, reader, wait)) {
            break;
        }
    }
    // Unplugged: the program's open terminal is hung up, as a USB serial port is when its device goes.
    ::close(held);
    ::close(master);
    return 0;
}
