// The simulated 125 kHz module as the end-to-end tests will use it: its frames, read from its pseudo-terminal as a
// program reads a serial port, give the script's tags and faults.
#include "reader/serial125khzframes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace codarvine {
namespace {

TEST(Serial125kHzSimulator, SendsTheScriptsReadsOnItsTerminal) {
    const std::string command = std::string(CODARVINE_SERIAL125KHZ_SIM) +
                                " noise=5 gap=5 1A002B3C4D*3 bad=0400A1B2C3 crlf=1 cut=0011223344 0400A1B2C3";
    FILE* program = ::popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, program), nullptr);
    std::string terminal(line);
    while (!terminal.empty() && terminal.back() == '\n') {
        terminal.pop_back();
    }
    const int port = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0) << terminal;
    termios raw{};
    ASSERT_EQ(::tcgetattr(port, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(port, TCSANOW, &raw), 0);

    Serial125kHzDecoder decoder;
    std::vector<std::string> codes;
    // A limit only against a simulator that hangs: the test ends as soon as the last read arrives.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (codes.size() < 4 && std::chrono::steady_clock::now() < giveUp) {
        pollfd p{port, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0 || (p.revents & POLLIN) == 0) {
            continue;
        }
        std::uint8_t buffer[64];
        const ssize_t n = ::read(port, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        const std::vector<std::string> more = decoder.feed(std::span(buffer, static_cast<std::size_t>(n)));
        codes.insert(codes.end(), more.begin(), more.end());
    }
    ::close(port);
    const int status = ::pclose(program);

    EXPECT_EQ(codes, (std::vector<std::string>{"1A002B3C4D", "1A002B3C4D", "1A002B3C4D", "0400A1B2C3"}));
    EXPECT_EQ(decoder.counts().strayBytes, 5U);
    EXPECT_EQ(decoder.counts().badChecksums, 1U);
    EXPECT_EQ(decoder.counts().badFrames, 1U);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace codarvine
