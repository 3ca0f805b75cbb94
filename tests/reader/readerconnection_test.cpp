// The system reader: which access layer it chooses, the library's messages, and the link running on the window's
// timers until the reader answers.
#include "ptyreaderprogram.h"
#include "readerconnection.h"
#include "windowtimers.h"

#include <QLibrary>
#include <QTimer>

#include <gtest/gtest.h>

namespace codarvine::test {
namespace {

// Keeps what the link reports in order of arrival, so a test can look at the first failure by
// index 0 and at the latest state with back(). The connection takes it by reference, so a test
// declares it before the connection and it is destroyed after it.
class Window final : public ReaderLinkObserver {
public:
    void showState(ReaderDisplayState state) override { states.push_back(state); }
    void takeInTag(std::uint16_t chipType, const std::vector<std::uint8_t>& codeBytes) override {
        tags.push_back({chipType, codeBytes});
    }
    void showFailure(const AccessFailure& failure) override { failures.push_back(failure); }

    std::vector<ReaderDisplayState> states;
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> tags;
    std::vector<AccessFailure> failures;
};

// Starts the simulated library afresh with `script` (it is one per process).
void RestartSimulation(const char* script) {
    // A QLibrary does not unload its library when it goes out of scope, so the restarted
    // simulation stays in the process for the connection that loads the same file next.
    QLibrary control(QStringLiteral(CODARVINE_SIM_LIBRARY));
    // A failed ASSERT here returns from this helper alone; the calling test is marked as failed
    // but goes on.
    ASSERT_TRUE(control.load()) << control.errorString().toStdString();
    using Restart = int (*)(const char*);
    const auto restart = reinterpret_cast<Restart>(control.resolve("CodarvineSimRestart"));
    ASSERT_NE(restart, nullptr);
    ASSERT_EQ(restart(script), 0);
}

// `pty` is kept as a plain pointer, so the program has to outlive the connection that gets these
// options. Null stands for a machine without serial ports.
SystemReaderOptions Options(std::string library, PtyReaderProgram* pty) {
    SystemReaderOptions options;
    options.d2xxFileName = std::move(library);
    options.serialPorts = [pty] { return pty != nullptr ? pty->ports() : std::vector<SerialPortEntry>{}; };
    options.monitorDevices = false;
    return options;
}

TEST(SystemReader, WithoutTheLibraryTheSerialPortIsUsed) {
    PtyReaderProgram pty(QStringLiteral("reader \"Zorva Reader\";tag 2 04A1B2C3 at 0"));
    ASSERT_FALSE(pty.terminal().empty());
    WindowTimers timers;
    Window window;
    SystemReaderConnection reader(timers.timers(), window, Options("/nonexistent-folder/libftd2xx.so", &pty));
    EXPECT_TRUE(reader.start().empty());
    EXPECT_FALSE(reader.D2xxLoaded());
    EXPECT_TRUE(reader.hasAccess());
    // The tag comes from a second process in real time, so the event loop has to run until it
    // arrives; the ASSERT guards the tags[0] below.
    ASSERT_TRUE(WaitOnEvents([&] { return !window.tags.empty(); }));
    EXPECT_EQ(window.tags[0].first, 2);
    EXPECT_EQ(reader.link()->displayState(), ReaderDisplayState::Connected);
    reader.shutdown();
    EXPECT_FALSE(timers.usb.isActive());
}

TEST(SystemReader, LibraryThatListsButCannotOpenGivesWayToTheSerialPort) {
    // The library lists the reader but refuses to open it from the start, while the
    // pseudo-terminal offers a reader of the same description that answers.
    RestartSimulation("reader \"Zorva Reader\"\nfault failopen at 0\n");
    PtyReaderProgram pty(QStringLiteral("reader \"Zorva Reader\";tag 2 04A1B2C3 at 0"));
    ASSERT_FALSE(pty.terminal().empty());
    WindowTimers timers;
    Window window;
    SystemReaderConnection reader(timers.timers(), window, Options(CODARVINE_SIM_LIBRARY, &pty));
    EXPECT_TRUE(reader.start().empty());
    EXPECT_TRUE(reader.D2xxLoaded());
    ASSERT_TRUE(WaitOnEvents([&] { return !window.tags.empty(); }));
    // D2XX's refusal was shown until the reader answered on its serial port.
    ASSERT_GE(window.failures.size(), 2u);
    // With at least two reports, the first and the last are different entries: first the refusal,
    // last an empty AccessFailure, which withdraws the message.
    EXPECT_EQ(window.failures[0].problem, AccessProblem::NotOpened);
    EXPECT_EQ(window.failures[0].detail, "FT_DEVICE_NOT_OPENED");
    EXPECT_EQ(window.failures.back(), AccessFailure{});
    reader.shutdown();
    EXPECT_FALSE(reader.D2xxLoaded()) << "released at shutdown";
    // The simulation lasts as long as the process, so the failopen script is replaced before
    // another test uses the library.
    RestartSimulation(nullptr);
}

TEST(SystemReader, SerialPortThatCannotBeOpenedIsNamedWithTheReason) {
    WindowTimers timers;
    Window window;
    SystemReaderOptions options = Options("/nonexistent-folder/libftd2xx.so", nullptr);
    // The description matches, so the reader counts as found, but its path leads into a folder
    // that does not exist and the opening fails.
    options.serialPorts = [] {
        return std::vector<SerialPortEntry>{{"ttyUSB9", "Zorva Reader", "/nonexistent-folder/ttyUSB9", ""}};
    };
    SystemReaderConnection reader(timers.timers(), window, options);
    reader.start();
    ASSERT_FALSE(window.failures.empty());
    EXPECT_EQ(window.failures[0].device, "/nonexistent-folder/ttyUSB9");
    EXPECT_NE(window.failures[0].problem, AccessProblem::None);
    EXPECT_FALSE(FailureText(window.failures[0]).empty());
    ASSERT_FALSE(window.states.empty());
    // Disconnected, not Absent: the port was listed.
    EXPECT_EQ(window.states.back(), ReaderDisplayState::Disconnected);
}

// The window hands the first search over to run after its first paint: nothing is listed before, the search runs
// when it is called (the detection budget from then on), and not at all once the window has closed.
TEST(SystemReader, ScheduledFirstSearchRunsOnlyWhenCalledAndNotAfterShutdown) {
    for (const bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "window closed before its first paint" : "window painted");
        WindowTimers timers;
        Window window;
        SystemReaderOptions options = Options("/nonexistent-folder/libftd2xx.so", nullptr);
        int listings = 0;
        options.serialPorts = [&listings] {
            ++listings;
            return std::vector<SerialPortEntry>{{"ttyUSB9", "Zorva Reader", "/nonexistent-folder/ttyUSB9", ""}};
        };
        std::function<void()> firstSearch;
        options.scheduleFirstSearch = [&firstSearch](std::function<void()> search) { firstSearch = std::move(search); };
        SystemReaderConnection reader(timers.timers(), window, options);
        EXPECT_TRUE(reader.start().empty());
        ASSERT_TRUE(firstSearch);
        EXPECT_EQ(listings, 0);
        EXPECT_TRUE(window.states.empty());
        if (closedFirst) {
            reader.shutdown();
        }
        // After the shutdown the connection object still exists; the late call must find it closed
        // and list nothing.
        firstSearch();
        EXPECT_EQ(listings > 0, !closedFirst);
        EXPECT_EQ(window.states.empty(), closedFirst);
        // The port cannot be opened, so after the search detection stays on for another attempt.
        EXPECT_EQ(timers.wykrywanie.isActive(), !closedFirst);
    }
}

TEST(SystemReader, LibraryMissingACallIsNamedAndNotUsed) {
    WindowTimers timers;
    Window window;
    SystemReaderConnection reader(timers.timers(), window, Options(CODARVINE_SIM_INCOMPLETE_LIBRARY, nullptr));
    EXPECT_EQ(reader.start(), std::vector<std::string>{"FT_GetComPortNumber - Invalid Handle..."});
    EXPECT_FALSE(reader.D2xxLoaded());
#if defined(Q_OS_WIN)
    EXPECT_FALSE(reader.hasAccess());
#else
    // Access means that a layer is there, not that it lists a port: the lister returns an empty
    // list here.
    EXPECT_TRUE(reader.hasAccess()) << "the serial port layer";
#endif
}

TEST(AccessFailureText, EveryProblemIsExplainedInPolish) {
    struct Row {
        AccessFailure failure;
        const char* begins;
    };
    // The two Lost rows leave out the detail and the device in turn; the text must close up
    // without empty brackets or a gap.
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
        // substr stops at the end of a shorter text, so that shows as a mismatch and not as an
        // exception.
        EXPECT_EQ(text.substr(0, std::string(row.begins).size()), row.begins) << text;
        // An empty beginning matches whatever text comes, so this line is what checks the None
        // row.
        EXPECT_EQ(text.empty(), row.failure.problem == AccessProblem::None);
    }
}

} // namespace
} // namespace codarvine::test
