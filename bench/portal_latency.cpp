// How long a read card takes to reach the desktop portal through the keyboard wedge: from the tag's intake to the
// stand-in portal's record of the Enter released after the 20-digit 16H20D code. The portal's own way to the
// application (the compositor) is not in it. A timed run, not a test; bench/wedge_latency.sh runs it on a private
// session bus with tests/portal/fakeportal.py.
//   portal_latency FAKEPORTAL RUNS
#include "conversion/chipcatalogue.h"
#include "conversion/readerintake.h"
#include "conversion/standardselection.h"
#include "outputs/keyboardwedge.h"
#include "outputs/platform/portal/portalkeyboard.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Never reports itself as running and ignores restarts, so no state passes from one run to the
// next through it.
struct NeverRepeating final : codarvine::RepeatWindow {
    bool isRunning() const override { return false; }
    void restart(int) override {}
};

// Handles Qt events on the calling thread until done() holds. The child's output reaches its
// handler only through these events, so a plain sleep here would leave the counters unchanged.
// done() is tested before the limit, so a condition already met returns true at once; after ten
// seconds without it the result is false.
bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 10000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: portal_latency FAKEPORTAL RUNS\n");
        return 2;
    }
    const int runs = std::atoi(argv[2]);
    QProcess portal;
    qsizetype enters = 0;
    QByteArray record;
    QObject::connect(&portal, &QProcess::readyReadStandardOutput, [&] {
        record += portal.readAllStandardOutput();
        // The whole record is counted again on each arrival, so a line split between two reads is
        // still found once its rest has come; counting only the new bytes would miss it.
        enters = record.count("key 0xff0d released");
    });
    portal.start(qEnvironmentVariable("CODARVINE_PORTAL_PYTHON", QStringLiteral("python3")),
                 {QString::fromLocal8Bit(argv[1])});
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // The keyboard is created only once the portal's name is on the bus, so that its start finds a
    // service to talk to.
    if (!RunUntil([&] { return bus->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")).value(); })) {
        std::fprintf(stderr, "portal_latency: the stand-in portal did not start\n");
        return 1;
    }
    codarvine::PortalKeyboard keyboard(QDBusConnection::sessionBus());
    keyboard.start();
    if (!RunUntil([&] { return keyboard.state() == codarvine::PortalKeyboard::State::Started; })) {
        std::fprintf(stderr, "portal_latency: no session: %s\n", qPrintable(keyboard.problemText()));
        return 1;
    }
    const codarvine::ChipCatalogue catalogue = codarvine::BuildChipCatalogue();
    NeverRepeating window;
    codarvine::KeyboardWedge wedge(&keyboard, window);
    wedge.setEntryEnd(codarvine::EntryEnd::Enter);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        // The clock also covers StartUp on a fresh model, not only the intake and the keys.
        clock.start();
        codarvine::FieldModel model;
        codarvine::StartUp(model, catalogue);
        // The run number is the tag's last byte, so successive runs type different codes. The cast
        // keeps the low eight bits: run 256 sends the tag of run 0 again.
        codarvine::TakeInReaderTag(model, catalogue, 1,
                                   {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, static_cast<std::uint8_t>(run)});
        model.FKeyboardMode = true;
        model.FKeyboardSource = codarvine::FieldId::Edit16H20D;
        wedge.TypeKeyboardSource(model);
        // enters adds up over all runs and is never reset, so run 0 waits for the first Enter and
        // run 1 for the second.
        if (!RunUntil([&] { return enters >= run + 1; })) {
            std::fprintf(stderr, "portal_latency: run %d: the portal did not receive the Enter\n", run);
            return 1;
        }
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    // Presses and releases both count: 20 digits and Enter are 21 keys, so 42 events a run and 420
    // for ten runs. Any other total makes the exit code 1, even if every Enter arrived.
    const qsizetype keys = record.count("key 0x");
    portal.terminate();
    portal.waitForFinished();
    std::sort(times.begin(), times.end());
    std::printf("median %.2f ms, fastest %.2f ms, slowest %.2f ms over %d runs of 20 characters and Enter (%lld key "
                "events, %d expected)\n",
                times[times.size() / 2], times.front(), times.back(), runs, static_cast<long long>(keys), runs * 42);
    return keys == runs * 42 ? 0 : 1;
}
