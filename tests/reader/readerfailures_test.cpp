// What the link survives in virtual time: late and faulty replies, a reader that stops answering or is unplugged,
// and the window closing in the middle of an exchange.
#include "linkrig.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace codarvine::test {
namespace {

// The first reply takes 320 ms, longer than the link waits, so that poll counts as unanswered
// although its bytes still arrive afterwards. The second poll must be judged by its own reply and
// not by those stale bytes.
TEST(ReaderFailures, LateReplyIsPurgedBeforeTheNextRequest) {
    LinkRig rig;
    rig.reader.then(ScriptedReader::Poll(0, 0, {}, 320)); // after the window has closed
    rig.reader.then(ScriptedReader::Poll(0, 0, {}, 20));
    rig.startAndOpen();
    // 400 ms is past the 320 ms arrival, so the late bytes have come in by now and still must not
    // raise the countdown.
    rig.clock.advanceTo(kFirstPollAt + 400);
    EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Disconnected);
    EXPECT_EQ(rig.link->linkCountdown(), 0);

    rig.clock.advanceTo(kFirstPollAt + 1000); // the second poll went out at 1800 and is answered in time
    ASSERT_EQ(rig.writes().size(), 2u);
    EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Connected);
    EXPECT_EQ(rig.link->linkCountdown(), 10);
}

// One answered poll fills the countdown to 10, then ten silent ones drain it. The display must
// change at the tenth and not before, so a single lost reply leaves it alone.
TEST(ReaderFailures, TenUnansweredRequestsShowDisconnected) {
    LinkRig rig;
    rig.reader.then(ScriptedReader::Poll(0, 0));
    for (int i = 0; i < 10; ++i) {
        rig.reader.then(ScriptedReader::Silent());
    }
    rig.reader.fallback = ScriptedReader::Poll(0, 0);
    std::vector<int> countdownAfterWrite;
    rig.startAndOpen();
    while (rig.writes().size() < 12) {
        const std::size_t before = rig.writes().size();
        // Stops as soon as one more request is written, before its reply is taken in, so the
        // countdown is sampled once per request. The limit of 60000 makes a link that no longer
        // polls fail here instead of looping for ever.
        ASSERT_TRUE(rig.clock.runUntil([&] { return rig.writes().size() > before; }, 60000));
        countdownAfterWrite.push_back(rig.link->linkCountdown());
    }
    rig.clock.advanceTo(rig.clock.now() + 400);

    // The first 0 is the state before any reply. The reply then sets 10 and the second request
    // already counts it down to 9, so the eleventh, the tenth silent one, reaches 0. The twelfth
    // finds 0 and does not go below it.
    EXPECT_EQ(countdownAfterWrite, (std::vector<int>{0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}));
    const std::vector<DeviceCall> writes = rig.writes();
    std::vector<std::pair<std::int64_t, ReaderDisplayState>> shown;
    // The first two entries date from before the first reply and are left out of the comparison.
    for (std::size_t i = 2; i < rig.window.shown.size(); ++i) {
        shown.emplace_back(rig.window.shown[i].time, rig.window.shown[i].state);
    }
    const std::vector<std::pair<std::int64_t, ReaderDisplayState>> expected = {
        {writes[0].time + 90, ReaderDisplayState::Connected},
        {writes[10].time, ReaderDisplayState::Disconnected}, // at the tenth unanswered request
        {writes[11].time + 90, ReaderDisplayState::Connected},
    };
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(rig.link->readerOpen()); // polling went on all the while
}

TEST(ReaderFailures, FaultyRepliesHaveNoEffect) {
    // Takes the frame by value, so the shared kTagReply stays intact for the other rows.
    auto changed = [](Bytes frame, std::size_t at, std::uint8_t value) {
        frame.at(at) = value;
        return frame;
    };
    struct Row {
        const char* what;
        Bytes reply;
    };
    // Apart from the last, the rows spoil a tag reply in a single respect, so a failing row points
    // to the check that let it through. The last answers the other kind of request.
    const Row rows[] = {
        {"another sequence number", PollReplyFrame(2, 7, 2, Hex("04 A1 B2 C3"))},
        {"another start byte", changed(kTagReply, 0, 0x06)},
        {"kind 1", PollReplyFrame(1, 7, 2, Hex("04 A1 B2 C3"), 1)},
        {"kind 4", PollReplyFrame(1, 7, 2, Hex("04 A1 B2 C3"), kKindIgnoredReply)},
        {"status 1", PollReplyFrame(1, 7, 2, Hex("04 A1 B2 C3"), kKindReply, 1)},
        {"another check value", changed(kTagReply, 20, 0x12)},
        {"cut short", Bytes(kTagReply.begin(), kTagReply.end() - 2)},
        {"too short", Bytes(kTagReply.begin(), kTagReply.begin() + 11)},
        {"acknowledge reply", AckReplyFrame(1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LinkRig rig;
        rig.reader.then(ScriptedReader::Raw(row.reply));
        rig.startAndOpen();
        const std::size_t shownBefore = rig.window.shown.size();
        rig.clock.advanceTo(kFirstPollAt + 400);

        EXPECT_EQ(rig.window.shown.size(), shownBefore);
        EXPECT_EQ(rig.link->linkCountdown(), 0);
        EXPECT_TRUE(rig.link->readAcknowledged());
        EXPECT_EQ(rig.link->readId(), 0);
        // An accepted tag reply would be followed by an acknowledge request, making two writes.
        EXPECT_EQ(rig.writes().size(), 1u);
        EXPECT_TRUE(rig.window.tags.empty());
        EXPECT_TRUE(rig.usb.isActive()); // the tick ended and polling goes on
    }
}

// From 1500 on, asking for the queue status fails. Only a reader shown as connected changes to
// Absent; one already shown as disconnected stays so.
TEST(ReaderFailures, LostDeviceStopsPolling) {
    struct Row {
        const char* what;
        bool answering;
        ReaderDisplayState shown;
    };
    const Row rows[] = {
        {"while connected", true, ReaderDisplayState::Absent},
        {"while disconnected", false, ReaderDisplayState::Disconnected},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LinkRig rig;
        rig.reader.fallback = row.answering ? ScriptedReader::Prompt() : ScriptedReader::Silent();
        rig.startAndOpen();
        rig.clock.advanceTo(1500);
        const DeviceAccess::Handle handle = rig.link->readerHandle();
        const std::size_t writes = rig.writes().size();

        rig.device.queueStatusFails = true;
        const std::size_t before = rig.device.calls.size();
        rig.clock.advanceTo(20000);

        // One failed queue status is the whole device traffic up to 20000: no write, purge, close
        // or second attempt follows it.
        EXPECT_EQ(rig.device.ops(before), "queueStatus");
        EXPECT_EQ(rig.writes().size(), writes);
        EXPECT_EQ(rig.lastShown(), row.shown);
        EXPECT_FALSE(rig.link->readerOpen());
        EXPECT_EQ(rig.link->deviceCount(), 0);
        EXPECT_EQ(rig.link->linkCountdown(), 0);
        EXPECT_EQ(rig.link->readerHandle(), handle); // kept, not closed
        EXPECT_FALSE(rig.usb.isActive());
    }
}

TEST(ReaderFailures, ShutdownEndsEverythingAtOnce) {
    struct Row {
        const char* what;
        std::int64_t at;
    };
    // The poll is answered after 20 ms and later requests after 30 ms, so 15 ms after the first
    // poll its reply is still due.
    const Row rows[] = {
        {"before the first tick, with the probe handle", 200},
        {"between ticks", 800},
        {"waiting for the poll reply", kFirstPollAt + 15},
        {"waiting for the acknowledge reply", kFirstPollAt + 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LinkRig rig;
        rig.reader.then(ScriptedReader::Poll(7, 2, Hex("04 A1 B2 C3"), 20));
        rig.reader.fallback = ScriptedReader::Prompt(30);
        rig.startWithReader();
        rig.clock.advanceTo(row.at);
        // Taken before the shutdown, which sets the link's handle to 0; the purge and the close
        // must have used this one.
        const DeviceAccess::Handle handle = rig.link->readerHandle();
        const std::size_t before = rig.device.calls.size();
        const std::size_t shownBefore = rig.window.shown.size();

        rig.link->shutdown();
        rig.clock.advanceTo(20000);

        EXPECT_EQ(rig.device.ops(before), "purge close");
        const std::vector<DeviceCall> purges = rig.device.callsOf(Op::Purge);
        EXPECT_EQ(purges.back().value, DeviceAccess::kPurgeReceiveAndTransmit);
        EXPECT_EQ(purges.back().handle, handle);
        EXPECT_EQ(rig.device.callsOf(Op::Close).back().handle, handle);
        EXPECT_EQ(rig.link->readerHandle(), 0u);
        // Holds in the last row too: the poll reply with the tag is in, but a tag is not handed on
        // while its acknowledgement is open.
        EXPECT_TRUE(rig.window.tags.empty());
        EXPECT_EQ(rig.window.shown.size(), shownBefore);
        EXPECT_FALSE(rig.usb.isActive());
        EXPECT_FALSE(rig.komunikacja.isActive());
        EXPECT_FALSE(rig.reads.isActive());
        EXPECT_FALSE(rig.link->exchangeInProgress());
    }
}

// The shutdown comes from inside the tag callback, while the tick that delivered the tag is still
// running. When control returns there, the tick must not restart its timer as it does after an
// ordinary exchange.
TEST(ReaderFailures, ShutdownDuringTheIntakeStopsPolling) {
    LinkRig rig;
    rig.reader.then(ScriptedReader::Poll(7, 2, Hex("04 A1 B2 C3")));
    rig.reader.fallback = ScriptedReader::Prompt();
    rig.window.onTag = [&] { rig.link->shutdown(); };
    rig.startAndOpen();
    rig.clock.advanceTo(3000);

    ASSERT_EQ(rig.window.tags.size(), 1u);
    // The poll and its acknowledge request, both sent before the tag was handed over.
    EXPECT_EQ(rig.writes().size(), 2u);
    EXPECT_FALSE(rig.usb.isActive());
    EXPECT_LT(rig.usb.starts().back(), rig.window.tags[0].time); // not switched on again
    const std::vector<DeviceCall>& calls = rig.device.calls;
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].op, Op::Purge);
    EXPECT_EQ(calls.back().op, Op::Close);
}

} // namespace
} // namespace codarvine::test
