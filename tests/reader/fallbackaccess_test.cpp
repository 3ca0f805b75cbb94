// The serial port taking over when the D2XX library lists the reader but cannot open it: in virtual time against
// two scripted buses, and end to end with the simulated library refusing every open and simreader-pty.
#include "linkrig.h"
#include "ptyreaderprogram.h"
#include "reader/d2xxunit1.h"
#include "reader/fallbackaccess.h"
#include "reader/readersession.h"

#include <QLibrary>
#include <QTimer>

#include <gtest/gtest.h>

namespace codarvine::test {
namespace {

// The link over D2XX (`primary`) that may fall back to the serial port (`port`), both scripted on one clock.
struct FallbackRig {
    LinkRig rig;
    FakeDevice* port = nullptr;
    FallbackAccess* access = nullptr;
    int portsMade = 0;

    FallbackRig() {
        auto primary = std::make_unique<FakeDevice>(rig.clock);
        primary->devices = {Listed(ReaderLink::kReaderDescription)};
        primary->openFails = true;
        auto fallback = std::make_unique<FallbackAccess>(std::move(primary), [this] {
            ++portsMade;
            auto made = std::make_unique<FakeDevice>(rig.clock);
            made->devices = {Listed(ReaderLink::kReaderDescription)};
            made->onWrite = [this](const Bytes& frame) { rig.reader.answer(frame, *port); };
            port = made.get();
            return std::unique_ptr<DeviceAccess>(std::move(made));
        });
        access = fallback.get();
        m_access = std::move(fallback);
        rig.link.reset(); // its timers' handlers go before the new link takes them
        rig.link = std::make_unique<ReaderLink>(m_access.get(), rig.usb, rig.komunikacja, rig.wykrywanie, rig.reads,
                                                rig.window);
    }

private:
    std::unique_ptr<DeviceAccess> m_access;
};

TEST(FallbackAccess, ReaderListedButNeverOpenedIsReachedOnItsSerialPort) {
    FallbackRig f;
    f.rig.reader.then(ScriptedReader::Poll(7, 2, Hex("04 A1 B2 C3")));
    f.rig.reader.fallback = ScriptedReader::Prompt();
    f.rig.link->start();
    // The probe at start-up and the next detection tick fail on D2XX; the third attempt switches over.
    f.rig.clock.advanceTo(1999);
    EXPECT_FALSE(f.access->switched());
    EXPECT_EQ(f.rig.lastShown(), ReaderDisplayState::Disconnected) << "the reader is listed";
    f.rig.clock.advanceTo(2000);
    ASSERT_TRUE(f.access->switched());
    EXPECT_EQ(f.portsMade, 1);
    EXPECT_EQ(f.access->lastFailure().problem, AccessProblem::SwitchedToPort);

    ASSERT_TRUE(f.rig.clock.runUntil([&] { return !f.rig.window.tags.empty(); }, 10000));
    EXPECT_EQ(f.rig.window.tags[0].code, Hex("04 A1 B2 C3"));
    EXPECT_EQ(f.rig.lastShown(), ReaderDisplayState::Connected);
    EXPECT_FALSE(f.port->callsOf(Op::Write).empty()) << "the requests go out on the serial port";
    f.rig.clock.advanceTo(30000);
    EXPECT_EQ(f.portsMade, 1) << "for the rest of the run";
}

TEST(FallbackAccess, OnlyFailedOpensOfAListedReaderCountAndASuccessStartsAgain) {
    FakeDevice* d2xx = nullptr;
    int portsMade = 0;
    LinkRig rig;
    auto primary = std::make_unique<FakeDevice>(rig.clock);
    d2xx = primary.get();
    FallbackAccess access(std::move(primary), [&] {
        ++portsMade;
        return std::unique_ptr<DeviceAccess>(std::make_unique<FakeDevice>(rig.clock));
    });
    // Not listed: however often it is tried, the serial port does not take over.
    for (int i = 0; i < 2 * FallbackAccess::kOpenAttempts; ++i) {
        access.listDevices(8);
        EXPECT_EQ(access.openByDescription(ReaderLink::kReaderDescription), 0U);
    }
    EXPECT_FALSE(access.switched());
    // Listed: two failures, a success, then two more failures are not three in a row.
    d2xx->devices = {Listed(ReaderLink::kReaderDescription)};
    access.listDevices(8);
    d2xx->openFails = true;
    EXPECT_EQ(access.openByDescription(ReaderLink::kReaderDescription), 0U);
    EXPECT_EQ(access.openByDescription(ReaderLink::kReaderDescription), 0U);
    d2xx->openFails = false;
    const DeviceAccess::Handle handle = access.openByDescription(ReaderLink::kReaderDescription);
    EXPECT_NE(handle, 0U);
    access.close(handle);
    d2xx->openFails = true;
    EXPECT_EQ(access.openByDescription(ReaderLink::kReaderDescription), 0U);
    EXPECT_EQ(access.openByDescription(ReaderLink::kReaderDescription), 0U);
    EXPECT_FALSE(access.switched());
    EXPECT_EQ(portsMade, 0);
    EXPECT_EQ(access.openByDescription(ReaderLink::kReaderDescription), 0U) << "the port lists no reader";
    EXPECT_TRUE(access.switched());
}

// The simulated library lists the reader and refuses every open, as D2XX does while ftdi_sio holds the device;
// the same reader answers on a pseudo-terminal.
TEST(FallbackAccessEndToEnd, SimulatedLibraryThatCannotOpenGivesWayToTheSerialPort) {
    QLibrary control(QStringLiteral(CODARVINE_SIM_LIBRARY));
    ASSERT_TRUE(control.load()) << control.errorString().toStdString();
    using Restart = int (*)(const char*);
    const auto restart = reinterpret_cast<Restart>(control.resolve("CodarvineSimRestart"));
    ASSERT_NE(restart, nullptr);
    ASSERT_EQ(restart("reader \"Zorva Reader\"\nfault failopen at 0\n"), 0);

    PtyReaderProgram pty(QStringLiteral("reader \"Zorva Reader\";tag 2 04A1B2C3 at 0"));
    ASSERT_FALSE(pty.terminal().empty()) << "simreader-pty gave no terminal";

    D2xxLibrary library(CODARVINE_SIM_LIBRARY);
    ASSERT_TRUE(library.LoadD2xxLibrary().empty());
    FallbackAccess* access = nullptr;
    ReaderSessionOptions options;
    options.deviceAccess = [&]() -> std::unique_ptr<DeviceAccess> {
        auto made = std::make_unique<FallbackAccess>(std::make_unique<D2xxAccess>(library), [&pty] {
            return std::unique_ptr<DeviceAccess>(std::make_unique<SerialPortAccess>([&pty] { return pty.ports(); }));
        });
        access = made.get();
        return made;
    };
    options.monitorDevices = false;
    options.pcscSource = [] { return std::unique_ptr<PcscTagSource>(); };
    ReaderSession session(options);
    std::vector<ReaderDisplayState> shown;
    std::vector<ReadTag> tags;
    QObject::connect(&session, &ReaderSession::stateShown, [&](ReaderDisplayState state) { shown.push_back(state); });
    QObject::connect(&session, &ReaderSession::tagRead, [&](const ReadTag& tag) { tags.push_back(tag); });
    session.start();

    ASSERT_TRUE(WaitOnEvents([&] { return !tags.empty(); })) << "the tag never came";
    EXPECT_TRUE(access->switched());
    EXPECT_EQ(tags[0].code, Hex("04 A1 B2 C3"));
    // The states of discovery throughout: the listed reader "Rozłączony", then "Połączony" once it answers.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), ReaderDisplayState::Disconnected);
    EXPECT_EQ(session.link()->displayState(), ReaderDisplayState::Connected);
    for (const ReaderDisplayState state : shown) {
        EXPECT_NE(state, ReaderDisplayState::Absent);
    }
    session.shutdown();
    restart(nullptr);
}

} // namespace
} // namespace codarvine::test
