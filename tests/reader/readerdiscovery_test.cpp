// Finding the reader among the FTDI devices, in virtual time: the detection budget, the exact description, the
// probe open and the hand-over to the poll timer.
#include "linkrig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace codarvine::test {
namespace {

std::vector<std::int64_t> TimesOf(const std::vector<DeviceCall>& calls) {
    std::vector<std::int64_t> times;
    times.reserve(calls.size());
    for (const DeviceCall& call : calls) {
        times.push_back(call.time);
    }
    return times;
}

// A state shown twice in a row gives two entries; the tests use this to count searches by their
// effect on the display.
std::vector<std::int64_t> ShownTimes(const RecordingWindow& window, ReaderDisplayState state) {
    std::vector<std::int64_t> times;
    for (const RecordingWindow::Shown& shown : window.shown) {
        if (shown.state == state) {
            times.push_back(shown.time);
        }
    }
    return times;
}

// Discovery alone, without the exchange: the probe hand-over is a count of calls.
struct DiscoveryRig {
    // Members are built in this order: the clock first, because the timer, device and window refer
    // to it, and the discovery last, because it takes the others.
    VirtualClock clock;
    VirtualTimer wykrywanie{clock, "TimerWykrywanieUrzadzen", 1000, true};
    FakeDevice device{clock};
    RecordingWindow window{clock};
    ReaderLinkState link{window};
    int probed = 0;
    ReaderDiscovery discovery{&device, wykrywanie, link, [this] { ++probed; }};
};

TEST(ReaderDiscovery, NoDeviceSearchesAtStartAndFiveTimesMore) {
    LinkRig rig;
    rig.link->start();
    rig.clock.advanceTo(30000);

    // One search at start and one on each of five ticks: the countdown reaches 0 at 5000 and the
    // timer is switched off. Running on to 30000 would reveal a sixth tick.
    const std::vector<std::int64_t> searches = {0, 1000, 2000, 3000, 4000, 5000};
    EXPECT_EQ(TimesOf(rig.device.callsOf(Op::Count)), searches);
    EXPECT_EQ(ShownTimes(rig.window, ReaderDisplayState::Absent), searches);
    // Each search repeats Absent, and no other state is shown in between.
    EXPECT_EQ(rig.window.shown.size(), searches.size());
    EXPECT_FALSE(rig.wykrywanie.isActive());
    EXPECT_EQ(rig.link->detectCountdown(), 0);
    EXPECT_EQ(rig.link->deviceCount(), 0);
    EXPECT_EQ(rig.link->readerIndex(), -1);
    EXPECT_TRUE(rig.device.callsOf(Op::Open).empty());
    // The poll timer waits for a successful probe, and without a device there is none.
    EXPECT_TRUE(rig.usb.starts().empty());
    // The reply window timer of the design runs once after start-up and switches itself off.
    EXPECT_FALSE(rig.komunikacja.isActive());
}

TEST(ReaderDiscovery, ArrivalRefillsTheBudgetAndFindsTheReader) {
    LinkRig rig;
    rig.reader.fallback = ScriptedReader::Prompt();
    rig.link->start();
    rig.clock.advanceTo(20000);
    ASSERT_FALSE(rig.wykrywanie.isActive());

    // The budget has run out by now, so the new devices go unnoticed until the device change is
    // reported.
    rig.device.devices = {Listed("FT232R USB UART"), Listed(ReaderLink::kReaderDescription)};
    rig.link->deviceChanged();
    // An arrival grants ten ticks, where start-up had five.
    EXPECT_EQ(rig.link->detectCountdown(), 10);
    EXPECT_TRUE(rig.wykrywanie.isActive());

    rig.clock.advanceTo(21000); // the next detection tick finds it and probes it
    EXPECT_EQ(rig.link->readerIndex(), 1);
    EXPECT_EQ(rig.link->deviceCount(), 2);
    EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Disconnected);
    // This handle comes from the probe; the poll timer, now running, opens the reader for the
    // exchange at its first tick.
    EXPECT_NE(rig.link->readerHandle(), 0u);
    EXPECT_TRUE(rig.usb.isActive());

    rig.clock.advanceTo(21500); // the poll timer opens it
    EXPECT_TRUE(rig.link->readerOpen());
    EXPECT_FALSE(rig.wykrywanie.isActive());

    rig.clock.advanceTo(23000); // the first answered poll
    EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Connected);
    EXPECT_EQ(rig.device.callsOf(Op::Count).size(), 7u); // six before the arrival, one after
    // The search at 21000 took one of the ten ticks. Finding the reader stopped the timer, so the
    // countdown rests at 9.
    EXPECT_EQ(rig.link->detectCountdown(), 9);
}

TEST(ReaderDiscovery, DeviceChangeKeepsARunningCountdown) {
    LinkRig rig;
    rig.link->start();
    rig.clock.advanceTo(400);
    rig.link->deviceChanged(); // the detection timer is on: its tick still comes at 1000
    rig.clock.advanceTo(60000);

    std::vector<std::int64_t> searches = {0};
    // The change at 400 refills the budget to ten but leaves the timer's deadline alone, so the
    // ticks fall at 1000 to 10000, eleven searches with the first. A restarted timer would tick at
    // 1400 instead.
    for (std::int64_t t = 1000; t <= 10000; t += 1000) {
        searches.push_back(t);
    }
    EXPECT_EQ(TimesOf(rig.device.callsOf(Op::Count)), searches);
}

TEST(ReaderDiscovery, OnlyTheExactDescriptionIsTheReader) {
    struct Row {
        const char* what;
        std::vector<std::string> descriptions;
        std::int32_t index;
        ReaderDisplayState shown;
    };
    // The comparison is exact in case, length and spaces, and ends at a zero byte: "Zorva
    // Reader\0old" counts as the reader. That row gives its length, 16, because a string built
    // from the bare literal would already stop at the zero. Of two matches the first one wins.
    const Row rows[] = {
        {"the reader alone", {"Zorva Reader"}, 0, ReaderDisplayState::Disconnected},
        {"the reader second", {"FT232R USB UART", "Zorva Reader"}, 1, ReaderDisplayState::Disconnected},
        {"two readers: the first", {"Zorva Reader", "Zorva Reader"}, 0, ReaderDisplayState::Disconnected},
        {"zero-terminated early", {std::string("Zorva Reader\0old", 16)}, 0, ReaderDisplayState::Disconnected},
        {"characters added", {"Zorva Reader2"}, -1, ReaderDisplayState::Absent},
        {"a space added", {"Zorva Reader "}, -1, ReaderDisplayState::Absent},
        {"a space in front", {" Zorva Reader"}, -1, ReaderDisplayState::Absent},
        {"lower case", {"zorva reader"}, -1, ReaderDisplayState::Absent},
        {"upper case", {"ZORVA READER"}, -1, ReaderDisplayState::Absent},
        {"shorter", {"Zorva Reade"}, -1, ReaderDisplayState::Absent},
        {"empty", {""}, -1, ReaderDisplayState::Absent},
        {"no device", {}, -1, ReaderDisplayState::Absent},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DiscoveryRig rig;
        for (const std::string& description : row.descriptions) {
            rig.device.devices.push_back(Listed(description));
        }
        rig.discovery.start();

        EXPECT_EQ(rig.discovery.readerIndex(), row.index);
        // Counts the devices that are listed, not the readers among them.
        EXPECT_EQ(rig.discovery.deviceCount(), static_cast<std::int32_t>(row.descriptions.size()));
        ASSERT_EQ(rig.window.shown.size(), 1u);
        EXPECT_EQ(rig.window.shown[0].state, row.shown);
        const std::vector<DeviceCall> opens = rig.device.callsOf(Op::Open);
        if (row.index >= 0) {
            // Opened by the reader's description, not by its place in the list.
            ASSERT_EQ(opens.size(), 1u);
            EXPECT_EQ(opens[0].description, "Zorva Reader");
            EXPECT_NE(rig.link.FReaderHandle, 0u);
            EXPECT_EQ(rig.probed, 1); // handed over to the exchange
            // From here the poll timer would carry on, so detection is switched off.
            EXPECT_FALSE(rig.wykrywanie.isActive());
        } else {
            EXPECT_TRUE(opens.empty());
            EXPECT_EQ(rig.probed, 0);
            // Nothing found leaves the timer on for the next search.
            EXPECT_TRUE(rig.wykrywanie.isActive());
        }
    }
}

TEST(ReaderDiscovery, DeviceListEntriesAsListed) {
    DiscoveryRig rig;
    // The first serial has 18 characters and loses the last two. The second entry has a zero byte
    // in both strings, and what follows it must not appear: "ZR\0AB" becomes "ZR".
    rig.device.devices = {Listed("FT232R USB UART", "A1B2C3D4E5F6G7H8I9", 0x1234),
                          Listed(std::string("Zorva Reader\0xx", 15), std::string("ZR\0AB", 5), 0x21)};
    rig.discovery.start();

    const std::vector<tUrzadzenieUsb>& entries = rig.discovery.usbDevices();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].DeviceDescription, "FT232R USB UART");
    EXPECT_EQ(entries[0].DeviceSerial, "A1B2C3D4E5F6G7H8"); // at most 16 characters
    EXPECT_EQ(entries[0].LocationId, 0x1234u);
    EXPECT_EQ(entries[1].DeviceDescription, "Zorva Reader");
    EXPECT_EQ(entries[1].DeviceSerial, "ZR");
    EXPECT_EQ(entries[1].LocationId, 0x21u);
}

TEST(ReaderDiscovery, FailedQueriesKeepWhatWasKnown) {
    struct Row {
        const char* what;
        bool countFails;
        bool listFails;
        std::vector<ReaderDisplayState> shown;
        std::int32_t deviceCount;
    };
    const Row rows[] = {
        // Nothing changes at all, not even the display.
        {"count fails", true, false, {}, ReaderDiscovery::kStartDeviceCount},
        // The previous count and index are kept and the display follows them: no reader known.
        {"list fails", false, true, {ReaderDisplayState::Absent}, ReaderDiscovery::kStartDeviceCount},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DiscoveryRig rig;
        // The reader is there in both rows, so an index of -1 comes from the failed query and not
        // from an empty list.
        rig.device.devices = {Listed(ReaderDiscovery::kReaderDescription)};
        rig.device.countFails = row.countFails;
        rig.device.listFails = row.listFails;
        rig.discovery.start();

        std::vector<ReaderDisplayState> shown;
        for (const RecordingWindow::Shown& s : rig.window.shown) {
            shown.push_back(s.state);
        }
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(rig.discovery.deviceCount(), row.deviceCount);
        EXPECT_EQ(rig.discovery.readerIndex(), -1);
        EXPECT_TRUE(rig.device.callsOf(Op::Open).empty());
        // A failed count ends the search before the list is asked for.
        EXPECT_EQ(rig.device.callsOf(Op::List).size(), row.countFails ? 0u : 1u);
    }
}

TEST(ReaderDiscovery, FailedListingKeepsTheReaderAndProbesAgain) {
    LinkRig rig;
    rig.device.devices = {Listed("FT232R USB UART"), Listed(ReaderLink::kReaderDescription)};
    // The probe fails, so no handle is held and detection keeps running: the search at 1000 comes
    // without a device change.
    rig.device.openFails = true;
    rig.link->start();
    ASSERT_EQ(rig.link->readerIndex(), 1);

    // This time the listing fails as well. The index and entries from the first search stay, and
    // the reader is probed a second time on their strength.
    rig.device.listFails = true;
    rig.clock.advanceTo(1000);
    EXPECT_EQ(rig.link->readerIndex(), 1);
    EXPECT_EQ(rig.link->usbDevices().size(), 2u);
    EXPECT_EQ(rig.device.callsOf(Op::Open).size(), 2u);
    EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Disconnected);
}

TEST(ReaderDiscovery, FailedProbeIsRetriedWhileTheBudgetLasts) {
    LinkRig rig;
    rig.device.devices = {Listed(ReaderLink::kReaderDescription)};
    rig.device.openFails = true;
    rig.link->start();
    rig.clock.advanceTo(30000);

    // Six attempts, the one at start and five ticks; a failed probe does not extend the budget.
    const std::vector<std::int64_t> attempts = {0, 1000, 2000, 3000, 4000, 5000};
    EXPECT_EQ(TimesOf(rig.device.callsOf(Op::Open)), attempts);
    // Disconnected, not Absent: the reader is listed, it just does not open.
    EXPECT_EQ(ShownTimes(rig.window, ReaderDisplayState::Disconnected), attempts);
    EXPECT_EQ(rig.link->readerHandle(), 0u);
    EXPECT_FALSE(rig.wykrywanie.isActive());
    EXPECT_TRUE(rig.usb.starts().empty());

    // The next device change brings new attempts.
    rig.device.openFails = false;
    // The timer was off, so the change starts it at 30000 and the attempt follows a second later.
    rig.link->deviceChanged();
    rig.clock.advanceTo(31000);
    EXPECT_NE(rig.link->readerHandle(), 0u);
    EXPECT_TRUE(rig.usb.isActive());
}

TEST(ReaderDiscovery, TicksOnlyCountDownWhileTheReaderIsOpen) {
    LinkRig rig;
    rig.reader.fallback = ScriptedReader::Prompt();
    rig.startAndOpen();
    // Sets the countdown and switches detection on although the reader is open. The ten ticks that
    // follow use the budget up without a query.
    rig.link->deviceChanged();
    rig.clock.advanceTo(15000);

    EXPECT_EQ(rig.device.callsOf(Op::Count).size(), 1u); // only the start-up search
    EXPECT_EQ(rig.link->detectCountdown(), 0);
    EXPECT_FALSE(rig.wykrywanie.isActive());
    EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Connected);
}

// After a lost link the handle is kept: a search that still counts no device changes nothing; the reader's return
// releases the old handle and opens the reader again.
TEST(ReaderDiscovery, SameCountWithAHandleChangesNothingAndTheReaderComesBack) {
    LinkRig rig;
    rig.reader.fallback = ScriptedReader::Prompt();
    rig.startAndOpen();
    rig.clock.advanceTo(1500);
    ASSERT_EQ(rig.lastShown(), ReaderDisplayState::Connected);
    // Kept for the comparisons below: the handle has to survive the loss and be the last one
    // closed when the reader returns.
    const DeviceAccess::Handle lost = rig.link->readerHandle();

    rig.device.devices.clear(); // unplugged
    // The failing status query is how the link notices the loss, at its next poll tick.
    rig.device.queueStatusFails = true;
    rig.clock.advanceTo(2000);
    ASSERT_FALSE(rig.link->readerOpen());
    ASSERT_EQ(rig.lastShown(), ReaderDisplayState::Absent);
    // Taken before the searches, so that a list call or a display they cause shows as a
    // difference.
    const std::size_t shownBefore = rig.window.shown.size();
    const std::size_t listsBefore = rig.device.callsOf(Op::List).size();

    rig.link->deviceChanged();
    rig.clock.advanceTo(5000);
    EXPECT_EQ(rig.device.callsOf(Op::Count).size(), 4u); // start-up, then 3000, 4000, 5000
    EXPECT_EQ(rig.device.callsOf(Op::List).size(), listsBefore);
    EXPECT_EQ(rig.window.shown.size(), shownBefore);
    EXPECT_EQ(rig.link->readerHandle(), lost);

    rig.device.devices = {Listed(ReaderLink::kReaderDescription)}; // plugged in again
    // Cleared before the reader returns, or the first poll after the reopening would lose the link
    // again.
    rig.device.queueStatusFails = false;
    rig.link->deviceChanged();
    rig.clock.advanceTo(6000);
    EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Disconnected);
    const std::vector<DeviceCall> closes = rig.device.callsOf(Op::Close);
    ASSERT_FALSE(closes.empty());
    EXPECT_EQ(closes.back().handle, lost);
    EXPECT_NE(rig.link->readerHandle(), 0u);

    // Two seconds leave room for the poll timer's opening tick, the first poll and its reply
    // window: 500, 500 and at most 370 ms.
    rig.clock.advanceTo(8000);
    EXPECT_TRUE(rig.link->readerOpen());
    EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Connected);
}

TEST(ReaderDiscovery, WithoutTheLibraryNothingHappens) {
    LinkRig rig(false);
    rig.link->start();
    rig.clock.advanceTo(5000);
    EXPECT_FALSE(rig.wykrywanie.isActive()); // on by design, off at its first tick

    rig.link->deviceChanged(); // switches detection on; its tick switches it off again
    EXPECT_TRUE(rig.wykrywanie.isActive());
    rig.clock.advanceTo(10000);
    EXPECT_FALSE(rig.wykrywanie.isActive());
    EXPECT_EQ(rig.wykrywanie.starts().size(), 2u); // by design, and by the device change

    // Even the shutdown must not reach for the device; the call count below covers it too.
    rig.link->shutdown();
    rig.clock.advanceTo(20000);
    EXPECT_EQ(rig.device.callCount, 0u);
    EXPECT_TRUE(rig.window.shown.empty());
    EXPECT_TRUE(rig.usb.starts().empty());
    EXPECT_EQ(rig.link->deviceCount(), 0);
}

} // namespace
} // namespace codarvine::test
