// The reader session: which access layer it chooses, the library's messages, the link running on its timers until
// the reader answers, the tags of both kinds of reader with their names, and the reader group's hint.
#include "ptyreaderprogram.h"
#include "reader/readersession.h"

#include "simreader.h"
#include "simscript.h"

#include <QElapsedTimer>
#include <QLibrary>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace codarvine::test {
namespace {

// What the session tells its user.
class Window final {
public:
    // Construct it after the session and before start(), since signals sent earlier are not
    // recorded. The lambdas run directly inside the emit, so the lists are up to date as soon as
    // the emitting call returns.
    explicit Window(ReaderSession& session) {
        QObject::connect(&session, &ReaderSession::stateShown,
                         [this](ReaderDisplayState state) { states.push_back(state); });
        QObject::connect(&session, &ReaderSession::tagRead, [this](const ReadTag& tag) {
            // One signal adds one entry to both lists, so readers[i] names the reader of tags[i].
            tags.push_back({tag.chipType, tag.code});
            readers.push_back(tag.reader);
        });
        QObject::connect(&session, &ReaderSession::tagIgnored, [this](const QString& reader, const QString& reason) {
            ignored.push_back(reader + QStringLiteral(": ") + reason);
        });
        QObject::connect(&session, &ReaderSession::failureChanged,
                         [this](const AccessFailure& failure) { failures.push_back(failure); });
        QObject::connect(&session, &ReaderSession::hintChanged, [this](const QString& hint) { hints.push_back(hint); });
    }

    std::vector<ReaderDisplayState> states;
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> tags;
    QStringList readers; // of each tag
    QStringList ignored;
    std::vector<AccessFailure> failures;
    QStringList hints;
};

// Searches the session's children by object name and gives null if no timer has that name. The
// names are therefore part of what these tests rely on.
QTimer* Timer(const ReaderSession& session, const char* name) {
    return session.findChild<QTimer*>(QString::fromLatin1(name));
}

// Starts the simulated library afresh with `script` (it is one per process).
void RestartSimulation(const char* script) {
    // QLibrary does not unload in its destructor, so the restarted simulation is still in the
    // process when the session loads the same library.
    QLibrary control(QStringLiteral(CODARVINE_SIM_LIBRARY));
    // An ASSERT in a helper returns from the helper only: a failure here is recorded, but the
    // calling test goes on.
    ASSERT_TRUE(control.load()) << control.errorString().toStdString();
    using Restart = int (*)(const char*);
    const auto restart = reinterpret_cast<Restart>(control.resolve("CodarvineSimRestart"));
    ASSERT_NE(restart, nullptr);
    ASSERT_EQ(restart(script), 0);
}

// Options that keep the test machine's own devices out: the ports come from pty, or there are none
// if it is null, device monitoring is off and the PC/SC source is null. The pointer is kept in the
// lambda, so pty must outlive the session; the tests declare it first.
ReaderSessionOptions Options(std::string library, PtyReaderProgram* pty) {
    ReaderSessionOptions options;
    options.d2xxFileName = std::move(library);
    options.serialPorts = [pty] { return pty != nullptr ? pty->ports() : std::vector<SerialPortEntry>{}; };
    options.monitorDevices = false;
    options.pcscSource = [] { return std::unique_ptr<PcscTagSource>(); }; // none of the machine's
    return options;
}

TEST(ReaderSession, WithoutTheLibraryTheSerialPortIsUsed) {
    PtyReaderProgram pty(QStringLiteral("reader \"Zorva Reader\";tag 2 04A1B2C3 at 0"));
    ASSERT_FALSE(pty.terminal().empty());
    ReaderSession reader(Options("/nonexistent-folder/libftd2xx.so", &pty));
    Window window(reader);
    // A library that is not there at all is no error worth a message: the list stays empty and the
    // session goes on with the serial ports.
    EXPECT_TRUE(reader.start().empty());
    EXPECT_FALSE(reader.D2xxLoaded());
    EXPECT_TRUE(reader.hasAccess());
    // Runs the event loop, without which the session's real timers would not fire and no poll
    // would go out.
    ASSERT_TRUE(WaitOnEvents([&] { return !window.tags.empty(); }));
    EXPECT_EQ(window.tags[0].first, 2);
    EXPECT_EQ(reader.link()->displayState(), ReaderDisplayState::Connected);
    EXPECT_EQ(window.readers, QStringList{QStringLiteral("Zorva Reader")});
    reader.shutdown();
    EXPECT_FALSE(Timer(reader, "TimerUsb")->isActive());
}

// The library loads and lists the reader but refuses to open it, while the same reader answers on
// a pseudo-terminal. Loading alone must therefore not settle the choice of layer.
TEST(ReaderSession, LibraryThatListsButCannotOpenGivesWayToTheSerialPort) {
    RestartSimulation("reader \"Zorva Reader\"\nfault failopen at 0\n");
    PtyReaderProgram pty(QStringLiteral("reader \"Zorva Reader\";tag 2 04A1B2C3 at 0"));
    ASSERT_FALSE(pty.terminal().empty());
    ReaderSession reader(Options(CODARVINE_SIM_LIBRARY, &pty));
    Window window(reader);
    EXPECT_TRUE(reader.start().empty());
    EXPECT_TRUE(reader.D2xxLoaded());
    ASSERT_TRUE(WaitOnEvents([&] { return !window.tags.empty(); }));
    // D2XX's refusal was shown until the reader answered on its serial port.
    ASSERT_GE(window.failures.size(), 2u);
    EXPECT_EQ(window.failures[0].problem, AccessProblem::NotOpened);
    EXPECT_EQ(window.failures[0].detail, "FT_DEVICE_NOT_OPENED");
    // An AccessFailure with default values means that there is no failure any more; it is sent
    // once the reader answers, which takes the earlier message away.
    EXPECT_EQ(window.failures.back(), AccessFailure{});
    reader.shutdown();
    EXPECT_FALSE(reader.D2xxLoaded()) << "released at shutdown";
    // The simulation is shared by the whole process, so the failopen fault must not be left behind
    // for later tests.
    RestartSimulation(nullptr);
}

TEST(ReaderSession, SerialPortThatCannotBeOpenedIsNamedWithTheReason) {
    ReaderSessionOptions options = Options("/nonexistent-folder/libftd2xx.so", nullptr);
    options.serialPorts = [] {
        return std::vector<SerialPortEntry>{{"ttyUSB9", "Zorva Reader", "/nonexistent-folder/ttyUSB9", ""}};
    };
    ReaderSession reader(options);
    Window window(reader);
    // No schedule is set here, so the first search runs inside start() and its failure can be
    // checked at once, without the event loop.
    reader.start();
    ASSERT_FALSE(window.failures.empty());
    EXPECT_EQ(window.failures[0].device, "/nonexistent-folder/ttyUSB9");
    // The exact problem is left open; what counts is that some reason is given and that it has a
    // text.
    EXPECT_NE(window.failures[0].problem, AccessProblem::None);
    EXPECT_FALSE(FailureText(window.failures[0]).empty());
    ASSERT_FALSE(window.states.empty());
    EXPECT_EQ(window.states.back(), ReaderDisplayState::Disconnected);
}

// The window hands the first search over to run after its first paint: nothing is listed before, the search runs
// when it is called (the detection budget from then on), and not at all once the window has closed.
TEST(ReaderSession, ScheduledFirstSearchRunsOnlyWhenCalledAndNotAfterShutdown) {
    // Both passes call the search at the end. In the second the session has been shut down in
    // between, so the call must do nothing: no listing, no state shown and no detection timer
    // running.
    for (const bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "window closed before its first paint" : "window painted");
        ReaderSessionOptions options = Options("/nonexistent-folder/libftd2xx.so", nullptr);
        int listings = 0;
        options.serialPorts = [&listings] {
            ++listings;
            return std::vector<SerialPortEntry>{{"ttyUSB9", "Zorva Reader", "/nonexistent-folder/ttyUSB9", ""}};
        };
        std::function<void()> firstSearch;
        // Only stores the search, standing in for a window that has not painted yet. The test then
        // decides when it runs.
        options.schedule = [&firstSearch](std::function<void()> search) { firstSearch = std::move(search); };
        ReaderSession reader(options);
        Window window(reader);
        EXPECT_TRUE(reader.start().empty());
        // Guards the call below, since calling an empty std::function throws.
        ASSERT_TRUE(firstSearch);
        EXPECT_EQ(listings, 0);
        EXPECT_TRUE(window.states.empty());
        if (closedFirst) {
            reader.shutdown();
        }
        firstSearch();
        // Whether ports were listed is compared, not how often, as the search may list them more
        // than once.
        EXPECT_EQ(listings > 0, !closedFirst);
        EXPECT_EQ(window.states.empty(), closedFirst);
        EXPECT_EQ(Timer(reader, "TimerWykrywanieUrzadzen")->isActive(), !closedFirst);
    }
}

TEST(ReaderSession, LibraryMissingACallIsNamedAndNotUsed) {
    ReaderSession reader(Options(CODARVINE_SIM_INCOMPLETE_LIBRARY, nullptr));
    Window window(reader);
    // start() returns one message for the call that could not be resolved. A library lacking even
    // one call is given up as a whole, so D2xxLoaded() is false although the file itself exists.
    EXPECT_EQ(reader.start(), std::vector<std::string>{"FT_GetComPortNumber - Invalid Handle..."});
    EXPECT_FALSE(reader.D2xxLoaded());
#if defined(Q_OS_WIN)
    EXPECT_FALSE(reader.hasAccess());
#else
    EXPECT_TRUE(reader.hasAccess()) << "the serial port layer";
#endif
}

// The link's timers are the session's, named and set as the window's design has them.
TEST(ReaderSession, OwnsTheLinksTimersAndStopsThemAll) {
    ReaderSession reader(Options("/nonexistent-folder/libftd2xx.so", nullptr));
    struct Row {
        const char* name;
        int interval;
        bool running;
    };
    // These are the states right after construction, before start(): two timers already run, while
    // TimerUsb waits.
    for (const Row& row : {Row{"TimerUsb", 500, false}, Row{"TimerKomunikacja", 1000, true},
                           Row{"TimerWykrywanieUrzadzen", 1000, true}}) {
        SCOPED_TRACE(row.name);
        QTimer* timer = Timer(reader, row.name);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), row.interval);
        EXPECT_EQ(timer->isActive(), row.running);
    }
    reader.start();
    // Started by hand, because no reader is opened here and shutdown() would otherwise have no
    // running TimerUsb to stop.
    Timer(reader, "TimerUsb")->start();
    reader.shutdown();
    // Goes through all timers below the session and not just the three named above, so a timer
    // added later is covered too.
    for (const QTimer* timer : reader.findChildren<QTimer*>()) {
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    }
    // After a shutdown start() may still be called and simply has nothing to report.
    EXPECT_TRUE(reader.start().empty()) << "no second start";
}

// The simulated reader on the session's own timers: a tag it does not read is told, once, under the reader's name.
TEST(ReaderSession, ATagOfAChipTypeTheProgramDoesNotReadIsTold) {
    std::string error;
    // The tag of type 29 stays for 600 ms, longer than the 500 ms interval of TimerUsb, so it can
    // be met by more than one poll and must still be told once. The tag of type 2 follows at 1000
    // and shows that reading goes on.
    std::optional<sim::SimScript> script = sim::ParseSimScript(
        "reader \"Zorva Reader\"\ntag 29 0102030405060708 at 0 for 600\ntag 2 04A1B2C3 at 1000\n", &error);
    ASSERT_TRUE(script) << error;
    QElapsedTimer clock;
    // The script's times count from here, so the clock starts before the session does.
    clock.start();
    ReaderSessionOptions options = Options("", nullptr);
    // Puts the simulated devices in directly, with no library in between. The lambda holds script
    // and clock by reference, so both are declared before the session.
    options.deviceAccess = [&]() -> std::unique_ptr<DeviceAccess> {
        return std::make_unique<sim::SimulatedDevices>(*script, [&clock] { return clock.elapsed(); });
    };
    ReaderSession reader(options);
    Window window(reader);
    reader.start();
    // The wait is for the second tag, by which time the first has been met and reported; the
    // ignored list is complete when it is compared.
    ASSERT_TRUE(WaitOnEvents([&] { return !window.tags.empty(); }));
    EXPECT_EQ(window.ignored,
              QStringList{QStringLiteral("Zorva Reader: chip type 29, which the program does not read")});
    EXPECT_EQ(window.tags[0].first, 2);
    EXPECT_EQ(window.readers, QStringList{QStringLiteral("Zorva Reader")});
}

// Cards on PC/SC readers are tags like the Zorva Reader's, under their reader's name; the readers present join the
// Zorva Reader's failure in the reader group's hint, and stay there once the Zorva Reader answers again.
TEST(ReaderSession, PcscCardsAreTagsAndTheHintKeepsBothOwnersWords) {
    PtyReaderProgram pty(QStringLiteral("reader \"Zorva Reader\";tag 2 04A1B2C3 at 0"));
    ASSERT_FALSE(pty.terminal().empty());
    ReaderSessionOptions options = Options("/nonexistent-folder/libftd2xx.so", nullptr);
    // The reader's port cannot be opened until the test lets it.
    bool refused = true;
    // The port is still listed while refused is true, but under a path that does not exist, so
    // opening it fails. The flag is read at each listing, so clearing it later lets a new search
    // succeed.
    options.serialPorts = [&pty, &refused] {
        std::vector<SerialPortEntry> ports = pty.ports();
        if (!ports.empty() && refused) {
            ports[0].systemLocation = "/nonexistent-folder/ttyUSB9";
        }
        return ports;
    };
    // The session takes over the source, so the test keeps only a QPointer, which turns null when
    // the source is deleted. That is what the last check of this test looks at.
    QPointer<PcscTagSource> pcsc;
    options.pcscSource = [&pcsc] {
        auto source = std::make_unique<PcscTagSource>();
        pcsc = source.get();
        return source;
    };
    ReaderSession reader(options);
    Window window(reader);
    reader.start();
    ASSERT_FALSE(pcsc.isNull());

    // The test emits the source's own signals, so neither a card nor a PC/SC service is needed.
    // The session passes them on within the emit, and the results are checked without waiting.
    emit pcsc->tagPresented(6, QByteArray::fromHex("04112233445566"), QStringLiteral("Virtual PCD 00 01"));
    ASSERT_EQ(window.tags.size(), 1u);
    EXPECT_EQ(window.tags[0].first, 6);
    EXPECT_EQ(window.tags[0].second, (std::vector<std::uint8_t>{0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    EXPECT_EQ(window.readers, QStringList{QStringLiteral("Virtual PCD 00 01")});
    emit pcsc->cardIgnored(QStringLiteral("Virtual PCD 00 01"), QStringLiteral("a 5-byte UID 01 02 03 04 05"));
    EXPECT_EQ(window.ignored, QStringList{QStringLiteral("Virtual PCD 00 01: a 5-byte UID 01 02 03 04 05")});

    const QString readers = QStringLiteral("Czytniki PC/SC:\nVirtual PCD 00 00\nVirtual PCD 00 01");
    emit pcsc->readersChanged({QStringLiteral("Virtual PCD 00 00"), QStringLiteral("Virtual PCD 00 01")});
    // The empty check must come first, as back() on an empty vector is undefined. The failure is
    // waited for because the hint below is built from its text.
    ASSERT_TRUE(WaitOnEvents([&] { return !window.failures.empty() && window.failures.back() != AccessFailure{}; }));
    const QString failure = QString::fromStdString(FailureText(window.failures.back()));
    // The failure stands first, then a blank line, then the heading with one reader to a line.
    EXPECT_EQ(reader.hint().toStdString(), (failure + QStringLiteral("\n\n") + readers).toStdString());
    refused = false;
    // The PC/SC card has already filled the tag list, so the wait asks for the name of the latest
    // reader instead of a new count.
    ASSERT_TRUE(WaitOnEvents([&] { return !window.tags.empty() && window.readers.back() == "Zorva Reader"; }));
    EXPECT_EQ(window.failures.back(), AccessFailure{});
    EXPECT_EQ(reader.hint().toStdString(), readers.toStdString()) << "the PC/SC readers stay";
    EXPECT_EQ(window.hints.back(), reader.hint());

    // With the failure gone and no PC/SC reader left, neither owner has anything to say and the
    // hint is empty.
    emit pcsc->readersChanged({});
    EXPECT_TRUE(reader.hint().isEmpty());
    reader.shutdown();
    EXPECT_TRUE(pcsc.isNull()) << "the PC/SC source ends with the session";
}

// Checks the function by itself, without a session. The blank line may appear only when both parts
// are there; with one part missing, the other stands without leading or trailing line breaks.
TEST(ReaderGroupHint, EachOwnerAloneAsBeforeAndBothPartedByABlankLine) {
    const AccessFailure busy{AccessProblem::Busy, "/dev/ttyUSB0", ""};
    const QString busyText = QString::fromStdString(FailureText(busy));
    const QStringList two = {QStringLiteral("ACS ACR122U 00 00"), QStringLiteral("Virtual PCD 00 01")};
    EXPECT_TRUE(ReaderGroupHint({}, {}).isEmpty());
    EXPECT_EQ(ReaderGroupHint(busy, {}), busyText);
    EXPECT_EQ(ReaderGroupHint({}, two), QStringLiteral("Czytniki PC/SC:\nACS ACR122U 00 00\nVirtual PCD 00 01"));
    EXPECT_EQ(ReaderGroupHint(busy, {QStringLiteral("ACS ACR122U 00 00")}),
              busyText + QStringLiteral("\n\nCzytniki PC/SC:\nACS ACR122U 00 00"));
}

TEST(AccessFailureText, EveryProblemIsExplainedInPolish) {
    struct Row {
        AccessFailure failure;
        const char* begins;
    };
    // The two longer Lost rows show that device and detail are independent: with no device the
    // sentence omits it, and with no detail the brackets are dropped.
    const Row rows[] = {
        {{AccessProblem::None, "", ""}, ""},
        {{AccessProblem::NotOpened, "Zorva Reader", "FT_DEVICE_NOT_OPENED"},
         "Sterownik D2XX widzi czytnik „Zorva Reader”, ale nie może go otworzyć (FT_DEVICE_NOT_OPENED)."},
        {{AccessProblem::SwitchedToPort, "Zorva Reader", "FT_DEVICE_NOT_OPENED"},
         "Sterownik D2XX nie może otworzyć czytnika (FT_DEVICE_NOT_OPENED); program łączy się z nim przez port"},
        {{AccessProblem::NoPermission, "/dev/ttyUSB0", ""}, "Nie można otworzyć /dev/ttyUSB0: brak uprawnień."},
        {{AccessProblem::Busy, "/dev/ttyUSB0", ""}, "Nie można otworzyć /dev/ttyUSB0: port jest zajęty"},
        {{AccessProblem::PortGone, "/dev/ttyUSB0", ""}, "Nie można otworzyć /dev/ttyUSB0: port zniknął"},
        {{AccessProblem::Lost, "/dev/ttyUSB0", ""}, "Połączenie z czytnikiem /dev/ttyUSB0 zostało przerwane;"},
        {{AccessProblem::Lost, "", "FT_IO_ERROR"}, "Połączenie z czytnikiem zostało przerwane (FT_IO_ERROR);"},
        {{AccessProblem::Other, "/dev/ttyUSB0", "Input/output error"},
         "Nie można otworzyć /dev/ttyUSB0 (Input/output error)."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.begins);
        const std::string text = FailureText(row.failure);
        // Only the beginning is compared, so advice after it can change freely. Both sides are
        // UTF-8 and the length counts bytes, so Polish letters and quotation marks match. If the
        // text is shorter than the expected beginning, substr gives all of it and the comparison
        // fails.
        EXPECT_EQ(text.substr(0, std::string(row.begins).size()), row.begins) << text;
        // Needed for the None row: its expected beginning has length 0, so the comparison above
        // would pass with whatever text came back.
        EXPECT_EQ(text.empty(), row.failure.problem == AccessProblem::None);
    }
}

} // namespace
} // namespace codarvine::test
