// How long a read card takes to reach another application through the keyboard wedge: from the tag's intake (the
// fields filled from the reader's bytes) to the receiving application's last key of the 20-digit 16H20D code and its
// Enter, for each way in built here. A timed run, not a test: bench/wedge_latency.sh starts the desktop and the
// receiving application and reads what it received.
//   wedge_latency WAY RUNS      WAY: xtest | wayland; prints each run's milliseconds, then the median
// XTest: the receiving X application's output (what it was typed, one character per key, '\r' for Enter) comes on
// standard input, so this program knows when the last key has arrived. Wayland: this program starts wev in the
// headless sway it runs in (tests/wayland/sway-run.sh) and reads what wev was typed.
#include "conversion/chipcatalogue.h"
#include "conversion/readerintake.h"
#include "conversion/standardselection.h"
#include "outputs/keyboardwedge.h"
#include "outputs/platformkeyinjector.h"
#if defined(CODARVINE_KEYS_X11)
#include "outputs/platform/x11/x11keyinjector.h"
#endif
#if defined(CODARVINE_KEYS_WAYLAND)
#include "outputs/platform/wayland/waylandkeyinjector.h"
#include "wevreceiver.h"
#endif

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct NeverRepeating final : codarvine::RepeatWindow {
    bool isRunning() const override { return false; }
    void restart(int) override {}
};

// Reads standard input until `end` has arrived `count` times in all; false after ten seconds without it.
bool WaitForEnds(std::string& received, char end, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (static_cast<std::size_t>(std::count(received.begin(), received.end(), end)) < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, 100) <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wedge_latency xtest|wayland RUNS\n");
        return 2;
    }
    const std::string way = argv[1];
    const int runs = std::atoi(argv[2]);
    std::unique_ptr<codarvine::KeyInjector> injector;
#if defined(CODARVINE_KEYS_X11)
    if (way == "xtest") {
        injector = codarvine::MakeX11KeyInjector();
    }
#endif
#if defined(CODARVINE_KEYS_WAYLAND)
    if (way == "wayland") {
        injector = codarvine::MakeWaylandKeyInjector();
    }
#endif
    if (!injector) {
        std::fprintf(stderr, "wedge_latency: the way in \"%s\" is not available here\n", way.c_str());
        return 1;
    }
#if defined(CODARVINE_KEYS_WAYLAND)
    std::unique_ptr<WevReceiver> wev;
    if (way == "wayland") {
        wev = std::make_unique<WevReceiver>();
        if (!wev->waitFocused()) {
            std::fprintf(stderr, "wedge_latency: wev did not get the keyboard focus\n");
            return 1;
        }
    }
#endif
    const codarvine::ChipCatalogue catalogue = codarvine::BuildChipCatalogue();
    NeverRepeating window;
    codarvine::KeyboardWedge wedge(injector.get(), window);
    wedge.setEntryEnd(codarvine::EntryEnd::Enter);
    std::string received;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        // A different card each run, so that each text is a new one.
        const std::uint8_t low = static_cast<std::uint8_t>(run);
        const auto start = std::chrono::steady_clock::now();
        codarvine::FieldModel model;
        codarvine::StartUp(model, catalogue);
        codarvine::TakeInReaderTag(model, catalogue, 1, {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, low});
        model.FKeyboardMode = true;
        model.FKeyboardSource = codarvine::FieldId::Edit16H20D;
        wedge.TypeKeyboardSource(model);
#if defined(CODARVINE_KEYS_WAYLAND)
        if (wev) {
            received += wev->takeUntil(model.text(codarvine::FieldId::Edit16H20D) + "\r");
        }
#endif
        if (!WaitForEnds(received, '\r', static_cast<std::size_t>(run + 1))) {
            std::fprintf(stderr, "wedge_latency: run %d: the receiver got only \"%s\"\n", run, received.c_str());
            return 1;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        const std::string expected = model.text(codarvine::FieldId::Edit16H20D) + "\r";
        if (!received.ends_with(expected)) {
            std::fprintf(stderr, "wedge_latency: run %d: expected \"%s\", the receiver got \"%s\"\n", run,
                         expected.c_str(), received.c_str());
            return 1;
        }
        std::printf("%.2f\n", ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.2f ms, fastest %.2f ms, slowest %.2f ms over %d runs of %zu characters and Enter\n",
                times[times.size() / 2], times.front(), times.back(), runs, std::size_t{20});
    return 0;
}
