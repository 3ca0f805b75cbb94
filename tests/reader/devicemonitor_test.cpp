// Device-change notification: which events refill discovery's budget, events driven through the monitor without a
// udev daemon (the kernel's uevent messages, nodes appearing in the device folder), and a reader that comes back
// after its detection budget has run out.
#include "eventwait.h"
#include "reader/devicemonitor.h"
#include "reader/readersession.h"
#include "simreader.h"
#include "simscript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace codarvine {
namespace {

namespace fs = std::filesystem;
using test::WaitOnEvents;

// Both numbers must match in full: 0x0219 together with 0x8000 or 0x8004. The value 0x18000 has
// 0x8000 in its low 16 bits, so a comparison that cut the parameter to 16 bits would wrongly
// accept it.
TEST(DeviceChangeMessage, OnlyArrivalAndRemovalCompleteCount) {
    struct Case {
        unsigned message;
        std::uintptr_t wParam;
        bool counts;
    };
    const Case cases[] = {
        {0x0219, 0x8000, true},   // device arrival
        {0x0219, 0x8004, true},   // device removal complete
        {0x0219, 0x0007, false},  // device tree changed, no arrival or removal
        {0x0219, 0x8001, false},  // removal query
        {0x0219, 0x8002, false},  // removal query failed
        {0x0219, 0x8003, false},  // removal pending
        {0x0219, 0x8006, false},  // custom event
        {0x0219, 0x0018, false},  // configuration changed
        {0x0219, 0x18000, false}, // not the arrival code in a wider value
        {0x0218, 0x8000, false},  // another message with the arrival code
        {0x0000, 0x0000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.message << " " << c.wParam);
        EXPECT_EQ(IsDeviceArrivalOrRemoval(c.message, c.wParam), c.counts);
    }
}

// The action must equal the whole word, case included: "added" rules out a prefix match and
// "remove " a trimmed one. A null action is valid input and counts as no change, so it has to be
// handled before any string comparison.
TEST(DeviceChangeAction, OnlyAddAndRemoveCount) {
    struct Case {
        const char* action;
        bool counts;
    };
    const Case cases[] = {
        {"add", true},   {"remove", true},  {"change", false},  {"bind", false}, {"unbind", false},
        {"move", false}, {"online", false}, {"offline", false}, {"", false},     {nullptr, false},
        {"Add", false},  {"added", false},  {"remove ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action != nullptr ? c.action : "(none)");
        EXPECT_EQ(IsDeviceAddOrRemoveAction(c.action), c.counts);
    }
}

// Builds a message the way the kernel lays it out, with a zero byte after each text. "ACTION=add"
// and "SUBSYSTEM=usb" give 10 + 1 + 13 + 1 = 25 bytes. The zero is appended as a character, since
// appending the literal "\0" would add nothing.
std::string Uevent(std::initializer_list<std::string> texts) {
    std::string message;
    for (const std::string& text : texts) {
        message += text;
        message += '\0';
    }
    return message;
}

TEST(KernelUevent, OnlyUsbAndSerialArrivalsAndRemovalsCount) {
    const std::string usbAdd =
        Uevent({"add@/devices/pci0000:00/0000:00:14.0/usb1/1-2", "ACTION=add", "DEVPATH=/devices/pci0000:00/usb1/1-2",
                "SUBSYSTEM=usb", "DEVTYPE=usb_device", "PRODUCT=403/6001/600", "SEQNUM=4321"});
    struct Case {
        const char* what;
        std::string message;
        bool counts;
    };
    // The verdict rests on the ACTION and SUBSYSTEM texts, not on the summary in front: "add@..."
    // alone is not enough. Cutting the last byte of usbAdd leaves its final text ended by the
    // message's end instead of a zero, and the message must still count.
    const Case cases[] = {
        {"USB device added", usbAdd, true},
        {"serial port removed", Uevent({"remove@/devices/.../ttyUSB0", "ACTION=remove", "SUBSYSTEM=tty"}), true},
        {"without the trailing zero", usbAdd.substr(0, usbAdd.size() - 1), true},
        {"USB device bound to its driver", Uevent({"bind@/devices/usb1/1-2", "ACTION=bind", "SUBSYSTEM=usb"}), false},
        {"USB device changed", Uevent({"change@/devices/usb1/1-2", "ACTION=change", "SUBSYSTEM=usb"}), false},
        {"block device added", Uevent({"add@/devices/virtual/block/loop0", "ACTION=add", "SUBSYSTEM=block"}), false},
        {"no subsystem", Uevent({"add@/devices/usb1/1-2", "ACTION=add"}), false},
        {"summary only", Uevent({"add@/devices/usb1/1-2"}), false},
        {"a value that only begins with the name", Uevent({"ACTION=add", "SUBSYSTEM=usbmisc"}), false},
        {"key in another case", Uevent({"action=add", "subsystem=usb"}), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsDeviceUevent(c.message), c.counts);
    }
}

TEST(HotPlugNode, SerialAdaptersAndUsbBusNodes) {
    struct Case {
        const char* path;
        bool counts;
    };
    // Paths are relative to the device folder. A serial name needs something after its prefix and
    // must lie at the top level, so "ttyUSB" and "sub/ttyUSB0" fail. A bus node needs exactly two
    // non-empty parts after "bus/usb": "001/005" passes, while "001", "/005" and "001/005/x" do
    // not.
    const Case cases[] = {
        {"ttyUSB0", true},         {"ttyACM12", true},        {"cu.usbserial-A50285BI", true},
        {"cu.usbmodem1101", true}, {"bus/usb/001/005", true}, {"ttyUSB", false},
        {"tty5", false},           {"ttyS0", false},          {"pts", false},
        {"loop0", false},          {"bus/usb/001", false},    {"bus/usb/001/005/x", false},
        {"bus/usb//005", false},   {"sub/ttyUSB0", false},    {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsHotPlugNode(c.path), c.counts);
    }
}

// The kernel's messages as they come off its socket, here a socket pair the test writes into.
TEST(DeviceMonitorWithoutUdev, KernelMessagesAreHeard) {
    int pair[2] = {-1, -1};
    // Datagrams keep message boundaries, so each send arrives as one whole message; a stream could
    // run two together.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair), 0);
    {
        // The other two sources are switched off, so a change counted here can come only from the
        // socket. The enclosing block destroys the monitor before the test closes the descriptors,
        // so it never watches a closed one.
        DeviceMonitorSources sources;
        sources.udev = false;
        sources.deviceFolder.clear();
        sources.ueventSocket = pair[0];
        DeviceMonitor monitor(nullptr, sources);
        EXPECT_TRUE(monitor.active());
        EXPECT_TRUE(monitor.kernelUeventsActive());
        int changes = 0;
        QObject::connect(&monitor, &DeviceMonitor::deviceChanged, [&changes] { ++changes; });

        const auto send = [&](const std::string& message) {
            // A failed assertion leaves only this lambda, not the test, which then goes on to its
            // waits.
            ASSERT_EQ(::send(pair[1], message.data(), message.size(), 0), static_cast<ssize_t>(message.size()));
        };
        // Datagrams on the pair keep their order, so the monitor meets this ignored message before
        // the one that counts.
        send(Uevent({"change@/devices/usb1/1-2", "ACTION=change", "SUBSYSTEM=usb"}));
        send(Uevent({"add@/devices/usb1/1-2", "ACTION=add", "SUBSYSTEM=usb"}));
        ASSERT_TRUE(WaitOnEvents([&] { return changes > 0; }, 5000));
        send(Uevent({"remove@/devices/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0", "ACTION=remove", "SUBSYSTEM=tty"}));
        ASSERT_TRUE(WaitOnEvents([&] { return changes > 1; }, 5000));
        EXPECT_EQ(changes, 2) << "the change message refilled nothing";
    }
    ::close(pair[0]);
    ::close(pair[1]);
}

// Stands a temporary folder in for the system's device folder. Each test gets a fresh one, and
// because it belongs to the fixture it outlives the monitors made in the test bodies.
class DeviceFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        // Bus 001 exists before any monitor starts; bus 002 is left out so that a test can add it
        // during the run.
        fs::create_directories(root() / "bus" / "usb" / "001");
        fs::create_directories(root() / "pts");
    }
    fs::path root() const { return fs::path(m_root.path().toStdString()); }
    // The stream is a temporary, so the file is created, written and closed within this statement.
    // The parent folder must exist: a failed open is silent and would show up only as a timeout in
    // the test.
    void make(const fs::path& relative) const { std::ofstream(root() / relative).put('\n'); }
    void remove(const fs::path& relative) const { fs::remove(root() / relative); }

    // Leaves the folder watch as the only source, so neither a udev daemon nor real devices on the
    // machine can raise a change.
    DeviceMonitorSources sources() const {
        DeviceMonitorSources s;
        s.udev = false;
        s.kernelUevents = false;
        s.deviceFolder = root().string();
        return s;
    }

private:
    QTemporaryDir m_root;
};

TEST_F(DeviceFolder, SerialAndUsbNodesComingAndGoingAreHeard) {
    make("ttyS0");
    DeviceMonitor monitor(nullptr, sources());
    EXPECT_TRUE(monitor.deviceFolderWatched());
    int changes = 0;
    QObject::connect(&monitor, &DeviceMonitor::deviceChanged, [&changes] { ++changes; });

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The order matters: both removals need nodes made by earlier steps, and the check after the
    // loop uses the bus 002 folder made here.
    const Step steps[] = {
        {"serial adapter plugged in", [&] { make("ttyUSB0"); }},
        {"USB device node made", [&] { make("bus/usb/001/007"); }},
        {"USB device node gone", [&] { remove("bus/usb/001/007"); }},
        {"a new USB bus and a device on it",
         [&] {
             // The folder and its node appear before the event loop runs again. A watch placed on
             // the new folder only after that would get no event for the node, yet the change has
             // to be heard.
             fs::create_directories(root() / "bus" / "usb" / "002");
             make("bus/usb/002/001");
         }},
        {"serial adapter pulled out", [&] { remove("ttyUSB0"); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Also names the unrelated nodes: 0 gives "loop0" and "pts/0". Each step that passes
        // raises `changes`, so the names do not repeat and every one is a real arrival.
        const int before = changes;
        // Nodes that have nothing to do with hot-plugged devices change first, and are not counted.
        make("loop" + std::to_string(before));
        make("pts/" + std::to_string(before));
        step.act();
        // Asks for more changes, not exactly one more, since a single step may raise several.
        ASSERT_TRUE(WaitOnEvents([&] { return changes > before; }, 5000));
    }
    // A device on the bus that appeared during the run is watched too.
    const int before = changes;
    // Unlike the node made together with its folder, this one comes after the event loop has run,
    // so it tests the watch on bus 002 itself.
    make("bus/usb/002/009");
    ASSERT_TRUE(WaitOnEvents([&] { return changes > before; }, 5000));
}

// A reader unplugged while it answered and plugged in again: the lost link stops polling and discovery is not
// searching, so without a udev daemon only the node the kernel makes for the reader brings discovery back.
TEST_F(DeviceFolder, ReaderPluggedInAgainAfterTheBudgetIsFoundAgain) {
    std::string error;
    // By the clock below, the tag lies on the reader from 0 to 500 and the reader is gone from
    // 1500 until 1500 + 2500 = 4000, so the tag is read well before the link is lost.
    std::optional<sim::SimScript> script = sim::ParseSimScript(
        "reader \"Zorva Reader\"\ndelay 5\ntag 2 04A1B2C3 at 0 for 500\nfault unplug at 1500 for 2500\n", &error);
    ASSERT_TRUE(script) << error;
    QElapsedTimer clock;
    clock.start();
    // Borrowed: the session receives the object itself. It stays null until the session calls the
    // factory below, so it may be used only after that, here once a tag has been read.
    sim::SimulatedDevices* devices = nullptr;
    ReaderSessionOptions options;
    options.deviceAccess = [&]() -> std::unique_ptr<DeviceAccess> {
        // Moving the script out means the factory can serve only one call. The clock is held by
        // reference and is declared before the session, so it outlives the devices.
        auto made = std::make_unique<sim::SimulatedDevices>(std::move(*script), [&clock] { return clock.elapsed(); });
        devices = made.get();
        return made;
    };
    options.monitorSources = sources(); // the session's device monitor, driven by this test
    // No PC/SC source, so the tag counted below can come only from the simulated reader.
    options.pcscSource = [] { return std::unique_ptr<PcscTagSource>(); };
    ReaderSession session(options);
    struct Window {
        ReaderDisplayState shown = ReaderDisplayState::Disconnected;
        int tags = 0;
    } window;
    // Connected before start(), so that no state or tag is missed.
    QObject::connect(&session, &ReaderSession::stateShown,
                     [&window](ReaderDisplayState state) { window.shown = state; });
    QObject::connect(&session, &ReaderSession::tagRead, [&window](const ReadTag&) { ++window.tags; });
    session.start();
    // Finds a timer by its object name, which must match the one the session gives it; with
    // another name the result is null and the checks below would dereference it.
    const auto timer = [&session](const char* name) { return session.findChild<QTimer*>(QString::fromLatin1(name)); };

    ASSERT_TRUE(WaitOnEvents([&] { return window.tags == 1; }));
    ASSERT_TRUE(WaitOnEvents([&] { return window.shown == ReaderDisplayState::Absent; }));
    // Asks the simulated devices directly, because the session is not looking: the reader is back
    // while the window still shows it as absent. A failed count is taken as zero devices.
    ASSERT_TRUE(WaitOnEvents([&] { return devices->countDevices().value_or(0) == 1; })) << "back on the bus";
    EXPECT_FALSE(timer("TimerWykrywanieUrzadzen")->isActive()) << "nothing searches for it";
    EXPECT_FALSE(timer("TimerUsb")->isActive());
    make("ttyUSB0"); // the kernel's node for the reader's serial port
    ASSERT_TRUE(WaitOnEvents([&] { return window.shown == ReaderDisplayState::Connected; }));
    // Shut down while `window` still exists: the connected lambdas refer to it, and being declared
    // after the session it is destroyed first.
    session.shutdown();
}

} // namespace
} // namespace codarvine
