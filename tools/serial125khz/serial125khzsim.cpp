// A simulated 125 kHz UART reader module on a pseudo-terminal: prints the terminal's path, waits until a program
// opens it, sends the frames of a script, and stays until the program closes the terminal.
//
//   serial125khz-sim STEP...        (or the steps, blank-separated, in CODARVINE_SERIAL125KHZ_SCRIPT)
//
//   1A002B3C4D     one read of the tag with that code      1A002B3C4D*5  the tag lying on the module for 5 reads
//   gap=MS         time between two frames (100)           pause=MS      a pause with nothing sent
//   crlf=1         CR LF before ETX, as some modules send  crlf=0        no CR LF (the default)
//   noise=N        N bytes outside any frame               bad=CODE      a read of CODE with a wrong checksum
//   cut=CODE       a read of CODE broken off before ETX    hold=MS       longest wait for the reader to close (10000)
#include "reader/serial125khzframes.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using codarvine::BuildSerial125kHzFrame;
using Clock = std::chrono::steady_clock;

struct Settings {
    int gapMs = 100;
    bool crLf = false;
    int holdMs = 10000;
};

// A terminal end no program holds open reads as hung up on the controlling end.
bool ReaderHasTerminalOpen(int master) {
    pollfd p{master, POLLIN, 0};
    return ::poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP) == 0;
}

bool WaitFor(int master, bool open, int limitMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(limitMs);
    while (ReaderHasTerminalOpen(master) != open) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool SendAll(int master, const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(master, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool NumberAfter(const std::string& step, std::size_t at, int& number) {
    char* end = nullptr;
    const long value = std::strtol(step.c_str() + at, &end, 10);
    if (end == step.c_str() + at || *end != '\0' || value < 0 || value > 3600000) {
        return false;
    }
    number = static_cast<int>(value);
    return true;
}

std::vector<std::uint8_t> Frame(const std::string& code, const Settings& settings) {
    return BuildSerial125kHzFrame(code, settings.crLf);
}

// Runs one step; false for a step that is not understood.
bool RunStep(int master, const std::string& step, Settings& settings, bool& sentBefore) {
    int number = 0;
    const auto gapFirst = [&] {
        if (sentBefore) {
            Pause(settings.gapMs);
        }
        sentBefore = true;
    };
    if (step.rfind("gap=", 0) == 0) {
        return NumberAfter(step, 4, settings.gapMs);
    }
    if (step.rfind("hold=", 0) == 0) {
        return NumberAfter(step, 5, settings.holdMs);
    }
    if (step == "crlf=1" || step == "crlf=0") {
        settings.crLf = step.back() == '1';
        return true;
    }
    if (step.rfind("pause=", 0) == 0) {
        if (!NumberAfter(step, 6, number)) {
            return false;
        }
        Pause(number);
        return true;
    }
    if (step.rfind("noise=", 0) == 0) {
        if (!NumberAfter(step, 6, number)) {
            return false;
        }
        // Bytes a module's neighbours put on the line: never STX, so no frame begins among them.
        constexpr std::string_view kNoise("\x00\xFF\r\nZ7\x80", 7);
        std::vector<std::uint8_t> noise(static_cast<std::size_t>(number));
        for (std::size_t i = 0; i < noise.size(); ++i) {
            noise[i] = static_cast<std::uint8_t>(kNoise[i % kNoise.size()]);
        }
        gapFirst();
        return SendAll(master, noise);
    }
    if (step.rfind("bad=", 0) == 0 || step.rfind("cut=", 0) == 0) {
        std::vector<std::uint8_t> frame = Frame(step.substr(4), settings);
        if (frame.empty()) {
            return false;
        }
        if (step[0] == 'b') {
            std::uint8_t& last = frame[12]; // the checksum's low digit
            last = last == '0' ? '1' : '0';
        } else {
            frame.resize(frame.size() - 4);
        }
        gapFirst();
        return SendAll(master, frame);
    }
    const std::size_t star = step.find('*');
    int repeats = 1;
    if (star != std::string::npos && (!NumberAfter(step, star + 1, repeats) || repeats == 0)) {
        return false;
    }
    const std::vector<std::uint8_t> frame = Frame(step.substr(0, star), settings);
    if (frame.empty()) {
        return false;
    }
    for (int i = 0; i < repeats; ++i) {
        gapFirst();
        if (!SendAll(master, frame)) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> steps(argv + 1, argv + argc);
    if (steps.empty()) {
        if (const char* script = std::getenv("CODARVINE_SERIAL125KHZ_SCRIPT")) {
            std::istringstream words(script);
            for (std::string word; words >> word;) {
                steps.push_back(word);
            }
        }
    }
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    const char* terminal =
        master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master) : nullptr;
    if (terminal == nullptr) {
        std::perror("serial125khz-sim: pseudo-terminal");
        return 1;
    }
    // Raw bytes from the start: the module's STX and ETX must not reach the reader as line editing.
    termios settingsOfLine{};
    if (::tcgetattr(master, &settingsOfLine) == 0) {
        ::cfmakeraw(&settingsOfLine);
        ::cfsetspeed(&settingsOfLine, B9600);
        ::tcsetattr(master, TCSANOW, &settingsOfLine);
    }
    std::printf("%s\n", terminal);
    std::fflush(stdout);

    Settings settings;
    if (!WaitFor(master, true, 60000)) {
        std::fprintf(stderr, "serial125khz-sim: no program opened %s\n", terminal);
        return 1;
    }
    bool sentBefore = false;
    for (const std::string& step : steps) {
        if (!RunStep(master, step, settings, sentBefore)) {
            std::fprintf(stderr, "serial125khz-sim: cannot run the step \"%s\"\n", step.c_str());
            return 2;
        }
    }
    ::tcdrain(master);
    WaitFor(master, false, settings.holdMs); // closing first could drop what the reader has not read yet
    ::close(master);
    return 0;
}
