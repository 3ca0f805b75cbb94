// The poll tick in virtual time: opening the reader, the requests on the wire, the reply window, the acknowledge
// handshake, the tag intake and the connection state.
#include "linkrig.h"
#include "simreader.h"
#include "simscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace codarvine::test {
namespace {

TEST(ReaderExchange, FirstTickOpensAndConfigures) {
    LinkRig rig;
    rig.startWithReader();
    const DeviceAccess::Handle probe = rig.link->readerHandle();
    rig.clock.advanceTo(500);

    // count, list and the first open belong to the search at start; close, open and configure to
    // the poll tick at 500.
    EXPECT_EQ(rig.device.ops(), "count list open close open configure");
    const std::vector<DeviceCall> closes = rig.device.callsOf(Op::Close);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].handle, probe);
    const std::vector<DeviceCall> opens = rig.device.callsOf(Op::Open);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[1].time, 500);
    EXPECT_EQ(opens[1].description, "Zorva Reader");
    ASSERT_EQ(rig.device.callsOf(Op::Configure).size(), 1u);
    EXPECT_EQ(rig.device.callsOf(Op::Configure)[0].handle, rig.link->readerHandle());
    EXPECT_TRUE(rig.device.isOpen(rig.link->readerHandle()));

    EXPECT_TRUE(rig.link->readerOpen());
    // The countdown stays at 0 until a poll has been answered.
    EXPECT_EQ(rig.link->linkCountdown(), 0);
    ASSERT_EQ(rig.window.shown.size(), 2u);
    EXPECT_EQ(rig.window.shown[1].time, 500);
    // Opening does not count as a connection: Disconnected is shown again until the reader
    // answers.
    EXPECT_EQ(rig.window.shown[1].state, ReaderDisplayState::Disconnected);
    EXPECT_FALSE(rig.wykrywanie.isActive());
    EXPECT_TRUE(rig.usb.isActive());
    // 500 ms after the tick that opened the reader; the first poll goes out then.
    EXPECT_EQ(rig.usb.deadline(), 1000);
}

TEST(ReaderExchange, FailedOpenIsRetriedEveryTick) {
    LinkRig rig;
    rig.startWithReader();
    // Set after the probe has succeeded, so its handle is still there to be closed once.
    rig.device.openFails = true;
    rig.clock.advanceTo(2000);

    // One close of the probe handle, then an open on each tick at 500, 1000, 1500 and 2000. The
    // handle is 0 from the first refusal on, so there is nothing more to close.
    EXPECT_EQ(rig.device.ops(), "count list open close open open open open");
    EXPECT_FALSE(rig.link->readerOpen());
    EXPECT_EQ(rig.link->readerHandle(), 0u);
    EXPECT_EQ(rig.window.shown.size(), 1u); // what discovery showed

    rig.device.openFails = false;
    rig.clock.advanceTo(2500);
    EXPECT_TRUE(rig.link->readerOpen());
    EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Disconnected);
}

TEST(ReaderExchange, ReadTagIsAcknowledgedAndTakenInOnce) {
    struct Row {
        const char* what;
        ScriptedReader::Answer answer;
        std::uint16_t chipType;
        Bytes code;
        Bytes acknowledge;
    };
    // The rows are first replies with a tag, differing in how they arrive or in the length of the
    // code. A two-byte code is filled up to seven bytes with FF before it is handed on; codes of
    // four and eight bytes pass as they are. An echo of the request in front of the reply must be
    // skipped.
    const Row rows[] = {
        {"the reply", ScriptedReader::Raw(kTagReply), 2, Hex("04 A1 B2 C3"), kAckOfRead7},
        {"echo and reply together", ScriptedReader::Raw(Join(kFirstPoll, kTagReply)), 2, Hex("04 A1 B2 C3"),
         kAckOfRead7},
        {"echo first, reply later",
         [](const SentRequest& request, const Bytes& frame, FakeDevice& device) {
             // The echo comes back 5 ms after the request and the reply 40 ms after it, so they
             // are read apart.
             ScriptedReader::Raw(frame, 5)(request, frame, device);
             ScriptedReader::Raw(kTagReply, 40)(request, frame, device);
         },
         2, Hex("04 A1 B2 C3"), kAckOfRead7},
        {"chip type 3 with two code bytes",
         ScriptedReader::Raw(Hex("05 01 0A 00 02 01 00 00 01 00 00 00 05 00 03 00 A1 B2 50 91")), 3,
         Hex("A1 B2 FF FF FF FF FF"), Hex("05 01 06 00 01 02 00 00 02 00 00 00 05 00 53 C3")},
        {"chip type 13 with eight code bytes",
         ScriptedReader::Raw(Hex("05 01 10 00 02 01 00 00 01 00 00 00 05 00 0D 00 01 A2 B3 C4 D5 E6 F7 08 0B 9D")), 13,
         Hex("01 A2 B3 C4 D5 E6 F7 08"), Hex("05 01 06 00 01 02 00 00 02 00 00 00 05 00 53 C3")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LinkRig rig;
        rig.reader.then(row.answer);
        rig.reader.then(ScriptedReader::Raw(kAckReply2));
        rig.reader.fallback = ScriptedReader::Prompt();
        // Starts as true, so the check for false below fails if onTag does not run.
        bool pollTimerOnAtIntake = true;
        std::size_t writesAtIntake = 0;
        // Runs inside the intake, the one moment at which the order can be seen: acknowledge
        // already written, poll timer still off.
        rig.window.onTag = [&] {
            pollTimerOnAtIntake = rig.usb.isActive();
            writesAtIntake = rig.writes().size();
        };
        rig.startAndOpen();
        const std::size_t opened = rig.device.calls.size();
        rig.clock.runUntil([&] { return !rig.window.tags.empty(); }, 5000);

        const std::vector<DeviceCall> writes = rig.writes();
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[0].bytes, kFirstPoll);
        EXPECT_EQ(writes[0].time, kFirstPollAt);
        EXPECT_EQ(writes[1].bytes, row.acknowledge);
        // One tick holds both exchanges. The queue status is asked once at its start, and the
        // receive buffer is emptied before each request so that stale bytes cannot pass for its
        // reply.
        EXPECT_EQ(rig.device.ops(opened), "queueStatus purge write purge write");
        for (const DeviceCall& purge : rig.device.callsOf(Op::Purge)) {
            EXPECT_EQ(purge.value, DeviceAccess::kPurgeReceive);
        }

        // Taken in after the acknowledge exchange, before the poll timer is switched on again.
        ASSERT_EQ(rig.window.tags.size(), 1u);
        EXPECT_EQ(rig.window.tags[0].chipType, row.chipType);
        EXPECT_EQ(rig.window.tags[0].code, row.code);
        EXPECT_EQ(writesAtIntake, 2u);
        EXPECT_FALSE(pollTimerOnAtIntake);
        EXPECT_TRUE(rig.usb.isActive());
        EXPECT_EQ(rig.usb.starts().back(), rig.window.tags[0].time);
        // The 14-byte acknowledge reply is not longer than the 16-byte request, so its window runs the full 300 ms.
        EXPECT_EQ(rig.window.tags[0].time, writes[1].time + 300);

        EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Connected);
        EXPECT_EQ(rig.link->linkCountdown(), 10);
        EXPECT_TRUE(rig.link->readAcknowledged());
        // The poll took number 1 and the acknowledge 2.
        EXPECT_EQ(rig.link->sequence(), 2);

        // Later ticks poll again and take nothing more in.
        rig.clock.advanceTo(10000);
        EXPECT_EQ(rig.window.tags.size(), 1u);
        const std::vector<SentRequest> requests = rig.requests();
        // Starts behind the poll and the acknowledge. Numbering runs on from 1 without a gap, so
        // the request at index i carries i + 1.
        for (std::size_t i = 2; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].command, kCommandPoll);
            EXPECT_EQ(requests[i].sequence, i + 1);
        }
    }
}

// The reply window: 300 ms after the request, or 70 ms after the first read that brings more than the request's
// length; later reads do not extend it. Measured by when the tick ends (the poll timer is switched on again).
TEST(ReaderExchange, ReplyWindow) {
    const Bytes reply = PollReplyFrame(1, 0, 0, {}); // no tag: the tick ends with the poll exchange
    const Bytes head(reply.begin(), reply.begin() + 5);
    const Bytes tail(reply.begin() + 5, reply.end());
    struct Chunk {
        std::int64_t delay;
        Bytes bytes;
    };
    struct Row {
        const char* what;
        std::vector<Chunk> chunks;
        std::int64_t end;
        bool answered;
    };
    // The device is read every 10 ms, so a reply at 25 is seen at 30 and ends the window at 100.
    // In two parts, the total passes the request's length at 40, giving 110. The echo just equals
    // that length and starts nothing. A reply seen at 290 may carry the window past 300, to 360;
    // one due at 320 finds it closed.
    const Row rows[] = {
        {"no reply", {}, 300, false},
        {"prompt reply", {{20, reply}}, 90, true},
        {"reply between two reads", {{25, reply}}, 100, true},
        {"reply in two parts", {{20, head}, {40, tail}}, 110, true},
        {"more bytes later do not extend it", {{20, reply}, {60, Bytes(8, 0x00)}}, 90, true},
        {"the echo alone is no reply", {{20, kFirstPoll}}, 300, false},
        {"echo, then the reply", {{20, kFirstPoll}, {150, reply}}, 220, true},
        {"a late start", {{250, reply}}, 320, true},
        {"the latest start", {{290, reply}}, 360, true},
        {"too late", {{320, reply}}, 300, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LinkRig rig;
        rig.reader.then([&](const SentRequest&, const Bytes&, FakeDevice& device) {
            for (const Chunk& chunk : row.chunks) {
                device.deliver(chunk.delay, chunk.bytes);
            }
        });
        rig.startAndOpen();
        // Long enough for the latest end, 360, and too short for a second poll tick, which comes
        // 500 ms after the first one ends.
        rig.clock.advanceTo(kFirstPollAt + 400);

        ASSERT_EQ(rig.usb.starts().size(), 3u); // probe, open, end of the first poll tick
        EXPECT_EQ(rig.usb.starts().back() - kFirstPollAt, row.end);
        EXPECT_EQ(rig.link->linkCountdown(), row.answered ? 10 : 0);
        EXPECT_EQ(rig.lastShown(), row.answered ? ReaderDisplayState::Connected : ReaderDisplayState::Disconnected);
        // Reads only while the window is open, at least every 10 ms.
        std::int64_t last = kFirstPollAt;
        for (const DeviceCall& read : rig.device.callsOf(Op::Read)) {
            // `last` starts at the request, so the gap before the first read is checked too.
            EXPECT_LE(read.time - last, 10);
            last = read.time;
        }
        // The final read falls on the end of the window, just as the poll timer is switched on.
        EXPECT_EQ(last, rig.usb.starts().back());
    }
}

TEST(ReaderExchange, LostAcknowledgeIsRepeatedWithNewSequenceNumbers) {
    LinkRig rig;
    // The reader reports read 42, ignores two acknowledges and answers the third.
    rig.reader.then(ScriptedReader::Poll(42, 2, Hex("04 A1 B2 C3")));
    rig.reader.then(ScriptedReader::Silent());
    rig.reader.then(ScriptedReader::Silent());
    rig.reader.then(ScriptedReader::Ack());
    rig.reader.fallback = ScriptedReader::Prompt();
    rig.startAndOpen();
    rig.clock.advanceTo(6000);

    struct Expected {
        std::uint16_t sequence;
        std::uint16_t command;
        std::uint16_t readId;
    };
    // Until an acknowledge is answered, the ticks send nothing but the acknowledge for read 42,
    // each time under a new number; polling resumes with request 5.
    const Expected expected[] = {{1, kCommandPoll, 0},         {2, kCommandAcknowledge, 42},
                                 {3, kCommandAcknowledge, 42}, {4, kCommandAcknowledge, 42},
                                 {5, kCommandPoll, 0},         {6, kCommandPoll, 0}};
    const std::vector<SentRequest> requests = rig.requests();
    ASSERT_GE(requests.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(::testing::Message() << "request " << i + 1);
        EXPECT_EQ(requests[i].sequence, expected[i].sequence);
        EXPECT_EQ(requests[i].command, expected[i].command);
        EXPECT_EQ(requests[i].readId, expected[i].readId);
    }
    // One request a tick after the first: the repeated acknowledges go out 500 ms after the previous tick ended.
    const std::vector<DeviceCall> writes = rig.writes();
    // Silence lets the window run its full 300 ms, then the poll timer needs 500 ms.
    EXPECT_EQ(writes[2].time, writes[1].time + 300 + 500);
    EXPECT_EQ(writes[3].time, writes[2].time + 300 + 500);
    ASSERT_EQ(rig.window.tags.size(), 1u);
    // The tag is taken in once, after the first acknowledge's window, even though that one got no
    // answer.
    EXPECT_EQ(rig.window.tags[0].time, writes[1].time + 300);
    EXPECT_TRUE(rig.link->readAcknowledged());
    // Shown once, when the first poll was answered; later answers leave the display alone.
    std::size_t connected = 0;
    for (const RecordingWindow::Shown& shown : rig.window.shown) {
        connected += shown.state == ReaderDisplayState::Connected ? 1 : 0;
    }
    EXPECT_EQ(connected, 1u);
}

TEST(ReaderExchange, SequenceNumberWrapsTo0AndIsAccepted) {
    LinkRig rig;
    rig.reader.fallback = ScriptedReader::Prompt(10);
    // More than 65000 polls pass before the interesting part; their calls are not kept.
    rig.device.recording = false;
    rig.startAndOpen();
    // Stops between two ticks, so that request 65535 is recorded whole. The limit allows 1000 ms
    // for each poll; one takes about 580 here: 10 for the reply, 70 for the rest of the window,
    // 500 to the next tick.
    ASSERT_TRUE(rig.clock.runUntil([&] { return rig.link->sequence() == 65534 && !rig.link->exchangeInProgress(); },
                                   65534LL * 1000));
    EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Connected);

    // Only request 0 is answered, with a tag; then its acknowledge.
    rig.device.recording = true;
    rig.reader.fallback = [](const SentRequest& request, const Bytes& frame, FakeDevice& device) {
        // Numbers 0 and 1 are answered and 65535 is not; the link has to treat 0 as an ordinary
        // number when it matches the reply.
        if (request.sequence == 0) {
            ScriptedReader::Poll(9, 2, Hex("04 A1 B2 C3"))(request, frame, device);
        } else if (request.sequence == 1) {
            ScriptedReader::Ack()(request, frame, device);
        }
    };
    rig.clock.runUntil([&] { return !rig.window.tags.empty(); }, rig.clock.now() + 5000);

    const std::vector<SentRequest> requests = rig.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].sequence, 65535);
    EXPECT_EQ(requests[1].sequence, 0);
    EXPECT_EQ(requests[2].sequence, 1);
    EXPECT_EQ(requests[2].readId, 9);
    ASSERT_EQ(rig.window.tags.size(), 1u);
    EXPECT_TRUE(rig.link->readAcknowledged());
}

TEST(ReaderExchange, NoTagIsNeitherAcknowledgedNorTakenIn) {
    LinkRig rig;
    // Chip type 0 means that no tag was read, although the reply carries a read number, 3.
    rig.reader.then(ScriptedReader::Poll(3, 0));
    rig.reader.fallback = ScriptedReader::Prompt();
    rig.startAndOpen();
    rig.clock.advanceTo(kFirstPollAt + 400);

    EXPECT_EQ(rig.writes().size(), 1u);
    EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Connected);
    EXPECT_EQ(rig.link->linkCountdown(), 10);
    // Nothing is waiting for an acknowledge, and the next tick is free to poll.
    EXPECT_TRUE(rig.link->readAcknowledged());

    rig.clock.advanceTo(5000);
    EXPECT_TRUE(rig.window.tags.empty());
    for (const SentRequest& request : rig.requests()) {
        EXPECT_EQ(request.command, kCommandPoll);
    }
}

// A tag the host ignores, or one whose chip type no standard lists, is acknowledged in the same tick, so the reader
// goes on to the next tag; nothing is shown for it.
TEST(ReaderExchange, IgnoredChipTypeIsAcknowledgedButNotTakenIn) {
    // 300 needs two bytes; cut to one it would turn into 44, which the readerChipType check would
    // catch.
    for (const std::uint16_t chipType : std::vector<std::uint16_t>{11, 29, 48, 49, 56, 300}) {
        SCOPED_TRACE(::testing::Message() << "chip type " << chipType);
        LinkRig rig;
        // Replies are used in order: the ignored tag and its acknowledge, then a type 2 tag and
        // its acknowledge. A missing acknowledge would shift the sequence.
        rig.reader.then(ScriptedReader::Poll(3, chipType, Hex("01 02 03 04 05 06 07 08")));
        rig.reader.then(ScriptedReader::Ack());
        rig.reader.then(ScriptedReader::Poll(4, 2, Hex("04 A1 B2 C3")));
        rig.reader.then(ScriptedReader::Ack());
        rig.reader.fallback = ScriptedReader::Prompt();
        rig.startAndOpen();
        rig.clock.advanceTo(kFirstPollAt + 400);

        const std::vector<SentRequest> first = rig.requests();
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[1].command, kCommandAcknowledge);
        EXPECT_EQ(first[1].readId, 3);
        EXPECT_TRUE(rig.link->readAcknowledged());
        EXPECT_EQ(rig.link->readerChipType(), chipType);
        EXPECT_TRUE(rig.window.tags.empty());
        EXPECT_EQ(rig.lastShown(), ReaderDisplayState::Connected);
        // The observer hears of it once, when it has been acknowledged.
        ASSERT_EQ(rig.window.ignored.size(), 1u);
        EXPECT_EQ(rig.window.ignored[0].chipType, chipType);

        rig.clock.advanceTo(3000);
        EXPECT_EQ(rig.window.ignored.size(), 1u) << "once per read";
        ASSERT_EQ(rig.window.tags.size(), 1u) << "the next tag is read";
        EXPECT_EQ(rig.window.tags[0].chipType, 2);
        EXPECT_EQ(rig.window.tags[0].code, Hex("04 A1 B2 C3"));
    }
}

// The same with the simulated reader, which reports a read until it is acknowledged.
TEST(ReaderExchange, IgnoredTagDoesNotHoldBackTheNextOne) {
    VirtualClock clock;
    VirtualTimer usb{clock, "TimerUsb", 500};
    VirtualTimer komunikacja{clock, "TimerKomunikacja", 1000, true};
    VirtualTimer wykrywanie{clock, "TimerWykrywanieUrzadzen", 1000, true};
    VirtualTimer reads{clock, "reads", 10};
    RecordingWindow window{clock};
    std::string error;
    // The type 11 tag lies there for the first 400 ms and the type 2 tag comes at 500. Without an
    // acknowledge the reader would go on reporting the first, and the wait below would run out.
    std::optional<sim::SimScript> script = sim::ParseSimScript(
        "reader \"Zorva Reader\"\ntag 11 0102030405060708 at 0 for 400\ntag 2 04A1B2C3 at 500\n", &error);
    ASSERT_TRUE(script) << error;
    // The script's times are read from the same virtual clock as the timers, so both run in step.
    sim::SimulatedDevices devices(std::move(*script), [&clock] { return clock.now(); });
    ReaderLink link(&devices, usb, komunikacja, wykrywanie, reads, window);
    link.start();
    ASSERT_TRUE(clock.runUntil([&] { return !window.tags.empty(); }, 10000)) << "the type 2 tag was never read";
    EXPECT_EQ(window.tags[0].chipType, 2);
    EXPECT_EQ(window.tags.size(), 1u);
    ASSERT_EQ(window.ignored.size(), 1u) << "the type 11 tag, read once while it lay on the reader";
    EXPECT_EQ(window.ignored[0].chipType, 11);
    link.shutdown();
}

} // namespace
} // namespace codarvine::test
