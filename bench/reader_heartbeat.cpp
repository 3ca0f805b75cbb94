// How long the reader link holds the window's thread: the real link on the window's kind of timers, over the
// program's D2XX access and the simulated reader library, polling a reader with faults, while a 2 ms heartbeat
// timer on the same thread notes every moment it gets to run. A gap between heartbeats is time the thread was
// busy elsewhere; the time inside device calls is measured around each call.
//
//   reader_heartbeat [seconds=60]        (the simulated libftd2xx.so is loaded from the build)
#include "reader/d2xxunit1.h"
#include "reader/qtlinktimer.h"
#include "reader/readerlink.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace codarvine;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A tag every two seconds, and a fault of each kind the link must ride out, one after another.
constexpr const char* kScript = "reader \"Zorva Reader\";device \"FT232R USB UART\";echo on;delay 15;"
                                "tag 2 04A1B2C3 at 1000 for 1500;tag 13 28FF4C61A11604E5 at 3000 for 1000;repeat 4000;"
                                "fault noreply at 6000 for 6000;fault late at 14000 for 6000;"
                                "fault badcrc at 22000 for 4000;fault cut at 28000 for 4000;"
                                "fault sequence at 34000 for 4000;fault lostack at 40000 for 4000;"
                                "fault kind4 at 46000 for 3000;fault late 340 at 50000 for 5000";

// Times are in milliseconds. An entry comes into being with its first call, so count is at least 1
// wherever the mean is worked out.
struct CallStats {
    long count = 0;
    double total = 0;
    double longest = 0;
};

// The program's device access, each call timed.
class TimedAccess final : public DeviceAccess {
public:
    // Keeps only a reference, so the wrapped access must outlive this object.
    explicit TimedAccess(DeviceAccess& inner) : m_inner(inner) {}

    // Runs the call and books its time under the given name. The booking sits in a local object's
    // destructor, which runs after the call has produced its result, so one template serves calls
    // with and without a return value, and a call that throws is booked too.
    template <class Call> auto timed(const char* name, Call call) {
        const Clock::time_point start = Clock::now();
        struct Note {
            TimedAccess& self;
            const char* name;
            Clock::time_point start;
            ~Note() {
                const Clock::time_point end = Clock::now();
                CallStats& s = self.stats[name];
                ++s.count;
                s.total += Ms(end - start);
                s.longest = std::max(s.longest, Ms(end - start));
                // Spans are added as calls end. The gap scan in main needs them in order of their
                // start, which holds as long as calls do not overlap.
                self.spans.emplace_back(start, end);
            }
        } note{*this, name, start};
        return call();
    }

    std::map<std::string, CallStats> stats;
    // Start and end of every call, to find what ran inside a heartbeat gap.
    std::vector<std::pair<Clock::time_point, Clock::time_point>> spans;

    std::optional<std::uint32_t> countDevices() override {
        return timed("count", [&] { return m_inner.countDevices(); });
    }
    std::optional<std::vector<DeviceListEntry>> listDevices(std::uint32_t count) override {
        return timed("list", [&] { return m_inner.listDevices(count); });
    }
    Handle openByDescription(const std::string& description) override {
        return timed("open", [&] { return m_inner.openByDescription(description); });
    }
    void close(Handle handle) override {
        timed("close", [&] { m_inner.close(handle); });
    }
    void configure(Handle handle) override {
        timed("configure", [&] { m_inner.configure(handle); });
    }
    bool queueStatus(Handle handle) override {
        return timed("queueStatus", [&] { return m_inner.queueStatus(handle); });
    }
    void purge(Handle handle, std::uint32_t mask) override {
        timed("purge", [&] { m_inner.purge(handle, mask); });
    }
    void write(Handle handle, const std::vector<std::uint8_t>& bytes) override {
        timed("write", [&] { m_inner.write(handle, bytes); });
    }
    std::vector<std::uint8_t> read(Handle handle) override {
        return timed("read", [&] { return m_inner.read(handle); });
    }

private:
    DeviceAccess& m_inner;
};

class CountingWindow final : public ReaderLinkObserver {
public:
    // The state's numeric value is the index, so it must lie in 0 to 2; main prints the three as
    // absent, disconnected and connected.
    void showState(ReaderDisplayState state) override { ++states[static_cast<int>(state)]; }
    void takeInTag(std::uint16_t, const std::vector<std::uint8_t>&) override { ++tags; }
    int tags = 0;
    int states[3] = {};
};

// Takes its own copy to sort, so the caller's values keep their order. p runs from 0 to 1 and the
// index is rounded down: for 1000 values and p = 0.99 it is 989 (from 989.01), and for four values
// the median is the second smallest. No values give 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    // Set before the library is loaded, so the script is already in the environment when the
    // library's code first runs.
    qputenv("CODARVINE_SIMREADER", kScript);
    QCoreApplication app(argc, argv);

    D2xxLibrary library(CODARVINE_SIM_LIBRARY);
    if (!library.LoadD2xxLibrary().empty() || !library.D2xxLoaded()) {
        std::fprintf(stderr, "reader_heartbeat: the simulated library did not load\n");
        return 1;
    }
    library.setD2xxErrorReports(false);
    D2xxAccess d2xx(library);
    TimedAccess access(d2xx);

    // Declared before their wrappers and the link, so they are destroyed after them. Two already
    // tick once a second before the link exists; the other two are neither set nor started here.
    QTimer usb, komunikacja, wykrywanie, reads;
    komunikacja.setInterval(1000);
    komunikacja.start();
    wykrywanie.setInterval(1000);
    wykrywanie.start();
    QtLinkTimer usbTimer(&usb), komunikacjaTimer(&komunikacja), wykrywanieTimer(&wykrywanie), readTimer(&reads);
    CountingWindow window;
    ReaderLink link(&access, usbTimer, komunikacjaTimer, wykrywanieTimer, readTimer, window);

    std::vector<Clock::time_point> beats;
    // A 2 ms beat gives about 500 entries a second, so 600 leaves room: 36000 for the default 60
    // s, against some 30000 beats. Growing the vector during the run would add delays of its own
    // to the gaps.
    beats.reserve(static_cast<std::size_t>(seconds) * 600);
    QTimer heartbeat;
    // Qt's default coarse timers may shift their timeouts; gaps of a few milliseconds are judged
    // here, so the precise kind is needed.
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(2);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { beats.push_back(Clock::now()); });

    const Clock::time_point start = Clock::now();
    heartbeat.start();
    // Beats arrive only once the event loop runs, so time spent in this call comes before the
    // first beat and appears in no gap, though its device calls are still booked.
    link.start();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const Clock::time_point end = Clock::now();
    // Comes after the end time is taken, so closing down does not lengthen the measured run.
    link.shutdown();

    std::vector<double> gaps;
    int over5 = 0;
    int over20 = 0;
    int over5ByLink = 0; // gaps over 5 ms with at least 3 ms of device calls inside
    // Moves forward through the spans across all gaps and is never set back, so each span is
    // looked at once.
    std::size_t span = 0;
    for (std::size_t i = 1; i < beats.size(); ++i) {
        const double gap = Ms(beats[i] - beats[i - 1]);
        gaps.push_back(gap);
        double inside = 0;
        // Takes the calls that began before this beat and adds those that began since the previous
        // one; earlier ones, from before the first beat, are passed over. With beats at 100, 102
        // and 125 ms and a call from 103 to 121, the first gap of 2 ms leaves the call waiting.
        // The second gap is 23 ms with 18 ms inside, and so counts in all three totals.
        while (span < access.spans.size() && access.spans[span].first < beats[i]) {
            if (access.spans[span].first >= beats[i - 1]) {
                inside += Ms(access.spans[span].second - access.spans[span].first);
            }
            ++span;
        }
        over5 += gap > 5 ? 1 : 0;
        over20 += gap > 20 ? 1 : 0;
        over5ByLink += gap > 5 && inside >= 3 ? 1 : 0;
    }
    double device = 0;
    for (const auto& [name, s] : access.stats) {
        device += s.total;
    }
    const double run = Ms(end - start);
    std::printf("run %.1f s, %zu heartbeats, %d tags taken in, states shown: absent %d, disconnected %d, "
                "connected %d\n",
                run / 1000, beats.size(), window.tags, window.states[0], window.states[1], window.states[2]);
    // With fewer than two beats there are no gaps; max_element would then return the end iterator,
    // which must not be read, hence the test.
    std::printf("heartbeat gap: median %.2f ms, 99th percentile %.2f ms, longest %.2f ms\n", Percentile(gaps, 0.5),
                Percentile(gaps, 0.99), gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end()));
    std::printf("gaps over 5 ms: %d (with >= 3 ms of device calls inside: %d), over 20 ms: %d\n", over5, over5ByLink,
                over20);
    std::printf("time inside device calls: %.0f ms, %.1f %% of the run\n", device, 100 * device / run);
    std::printf("%-12s %8s %10s %10s %10s\n", "call", "count", "total ms", "mean ms", "longest ms");
    for (const auto& [name, s] : access.stats) {
        std::printf("%-12s %8ld %10.1f %10.3f %10.3f\n", name.c_str(), s.count, s.total,
                    s.total / static_cast<double>(s.count), s.longest);
    }
    return 0;
}
