// The simulated reader on a pseudo-terminal: the host sets the speed and writes its request at once, while the
// reader is already waiting for bytes; the request must be heard at the new speed.
#include "ptypair.h"
#include "ptyserve.h"
#include "simreaderrig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <termios.h>
#include <thread>

namespace codarvine::sim {
namespace {

using namespace rig;

TEST(SimulatedReaderOnATerminal, RequestWrittenRightAfterTheSpeedChangeIsHeard) {
    pty::PtyPair pair;
    ASSERT_TRUE(pair.ok());
    const int host = ::open(pair.terminal().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(host, 0);
    const auto setSpeed = [host](speed_t speed) {
        termios line{};
        ASSERT_EQ(::tcgetattr(host, &line), 0);
        ::cfmakeraw(&line);
        ::cfsetispeed(&line, speed);
        ::cfsetospeed(&line, speed);
        ASSERT_EQ(::tcsetattr(host, TCSANOW, &line), 0);
    };
    std::int64_t now = 0;
    SimulatedDevices devices(Parse("reader \"Zorva Reader\"\ndelay 0\n"), [&now] { return now; });
    const Handle reader = devices.openWhere([](std::size_t, const DeviceListEntry&) { return true; });
    ASSERT_NE(reader, 0U);

    // Each round the reader starts waiting while the line is still at the terminal's 9600 baud.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        setSpeed(B9600);
        std::atomic<bool> waiting = false;
        bool served = false;
        std::thread turn([&] {
            waiting = true;
            served = ServePtyTurn(pair.master(), devices, reader, 5000);
        });
        while (!waiting) {
            std::this_thread::yield();
        }
        setSpeed(B57600);
        ASSERT_EQ(::write(host, kPoll1.data(), kPoll1.size()), static_cast<ssize_t>(kPoll1.size()));
        turn.join();
        EXPECT_TRUE(served);

        Bytes received;
        while (received.size() < kEmptyReply1Id0.size()) {
            pollfd ready{host, POLLIN, 0};
            if (::poll(&ready, 1, 2000) <= 0) {
                break;
            }
            std::uint8_t chunk[64];
            const ssize_t got = ::read(host, chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            received.insert(received.end(), chunk, chunk + got);
        }
        EXPECT_EQ(received, kEmptyReply1Id0) << "the request was taken as noise";
        if (received != kEmptyReply1Id0) {
            break;
        }
    }
    ::close(host);
}

} // namespace
} // namespace codarvine::sim
