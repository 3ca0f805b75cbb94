// The simulated reader in virtual time: the bus it presents, its answers, and tags as scripted.
#include "simreaderrig.h"

#include <gtest/gtest.h>

namespace codarvine::sim {
namespace {

using namespace rig;

// The second device names no location. ListsTheScriptedDevicesAndWhichIsOpen expects 0x1002 for
// it, so the simulation has to fill one in, and this line must stay without a location for that to
// be tested.
constexpr const char* kThreeDevices = "reader \"Zorva Reader\" serial ZR2400117 location 0x1011\n"
                                      "device \"Zorva Reader 2\" serial 1234567890ABCDEF\n"
                                      "device \"FT232R USB UART\" serial A50285BI location 0x1013\n";

TEST(SimulatedBus, ListsTheScriptedDevicesAndWhichIsOpen) {
    VirtualBus bus(kThreeDevices);
    SimulatedDevices& devices = bus.devices();
    EXPECT_EQ(devices.countDevices(), 3U);
    // The argument caps the number of entries returned: 2 of the 3 devices here, while
    // countDevices() still reports all of them. Asking for 10 below returns just the 3 that exist.
    EXPECT_EQ(devices.listDevices(2)->size(), 2U);
    const std::vector<DeviceListEntry> entries = *devices.listDevices(10);
    ASSERT_EQ(entries.size(), 3U);
    const char* descriptions[] = {"Zorva Reader", "Zorva Reader 2", "FT232R USB UART"};
    const char* serials[] = {"ZR2400117", "1234567890ABCDEF", "A50285BI"};
    const std::uint32_t locations[] = {0x1011, 0x1002, 0x1013};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].description, descriptions[i]);
        EXPECT_EQ(entries[i].serial, serials[i]);
        EXPECT_EQ(entries[i].locationId, locations[i]);
        EXPECT_EQ(entries[i].type, 5U);
        EXPECT_EQ(entries[i].id, 0x04036001U);
        EXPECT_EQ(entries[i].flags, 0U);
    }
    const Handle handle = devices.openByDescription("Zorva Reader 2");
    ASSERT_NE(handle, 0U);
    // Opening shows up in two places: the entry's flags go from 0 to 1, and listedDevices() holds
    // the handle, which stays 0 for a device nobody has open.
    EXPECT_EQ(devices.listDevices(10)->at(1).flags, 1U);
    EXPECT_EQ(devices.listedDevices()[1].handle, handle);
    EXPECT_EQ(devices.listedDevices()[0].handle, 0U);
}

TEST(SimulatedBus, OpensByTheExactDescriptionOnly) {
    struct Case {
        const char* description;
        int device; // position in the list, -1: none
    };
    const Case cases[] = {
        {"Zorva Reader", 0},
        {"Zorva Reader 2", 1},
        {"FT232R USB UART", 2},
        {"zorva reader", -1},
        {"Zorva Reader ", -1},
        {"Zorva", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Each case needs a fresh bus. If the first case's handle were still open, a wrong match
        // of "zorva reader" to "Zorva Reader" would be refused as already open, and the 0 would
        // look like a correct miss.
        VirtualBus bus(kThreeDevices);
        const Handle handle = bus.devices().openByDescription(c.description);
        if (c.device < 0) {
            EXPECT_EQ(handle, 0U);
            continue;
        }
        ASSERT_NE(handle, 0U);
        // The cast is sound because the -1 rows have already left through the continue above.
        EXPECT_EQ(bus.devices().listedDevices()[static_cast<std::size_t>(c.device)].handle, handle);
    }
}

TEST(SimulatedBus, ADeviceIsOpenToOneHandleAtATime) {
    VirtualBus bus(kThreeDevices);
    SimulatedDevices& devices = bus.devices();
    const Handle first = devices.openByDescription("Zorva Reader");
    ASSERT_NE(first, 0U);
    // A second open of the same device yields 0 and leaves the first handle working, as the queue
    // status on the next line shows.
    EXPECT_EQ(devices.openByDescription("Zorva Reader"), 0U);
    EXPECT_TRUE(devices.queueStatus(first));
    devices.close(first);
    EXPECT_FALSE(devices.queueStatus(first));
    const Handle second = devices.openByDescription("Zorva Reader");
    EXPECT_NE(second, 0U);
    // The new handle must differ from the closed one, otherwise a caller still holding the old
    // value would reach the new opening through it.
    EXPECT_NE(second, first);
}

TEST(SimulatedReader, AnswersAPollByteForByteAfterItsDelay) {
    VirtualBus bus("reader \"Zorva Reader\"\nreadid 7\ndelay 15\ntag 2 04A1B2C3 at 0\n");
    SimulatedDevices& devices = bus.devices();
    const Handle handle = bus.openReader();
    devices.purge(handle, DeviceAccess::kPurgeReceive);
    devices.write(handle, kPoll1);
    // nextArrival() gives an absolute moment on the bus clock, not a remaining wait, so the 15 ms
    // delay is added to now().
    EXPECT_EQ(devices.nextArrival(handle), devices.now() + 15);
    // Stopping one millisecond short pins the delay exactly: at 14 ms nothing can be read or
    // counted, and at 15 ms all 22 bytes of the reply are there at once.
    bus.after(14);
    EXPECT_TRUE(devices.read(handle).empty());
    EXPECT_EQ(devices.arrivedBytes(handle), 0U);
    bus.after(1);
    EXPECT_EQ(devices.arrivedBytes(handle), kTagReply1.size());
    EXPECT_EQ(devices.read(handle), kTagReply1);
    EXPECT_TRUE(devices.read(handle).empty());
    // With the reply read and nothing else on its way, there is no next arrival at all, rather
    // than one in the past.
    EXPECT_FALSE(devices.nextArrival(handle).has_value());
    ASSERT_EQ(devices.requests().size(), 1U);
    EXPECT_EQ(devices.requests()[0].number, 1U);
    EXPECT_EQ(devices.requests()[0].bytes, kPoll1);
    // An empty problem text marks a request that was understood; requests the reader discards
    // carry a reason here instead.
    EXPECT_EQ(devices.requests()[0].problem, "");
}

TEST(SimulatedReader, ATagStaysPendingUntilItsReadIsAcknowledged) {
    VirtualBus bus("reader \"Zorva Reader\"\nreadid 7\ndelay 0\ntag 2 04A1B2C3 at 0\ntag 13 01A2B3C4D5E6F708 at 0\n");
    const Handle handle = bus.openReader();
    struct Step {
        const char* what;
        Bytes request;
        Bytes reply;
    };
    // The steps share one bus, so their order matters: each reply depends on which read is pending
    // by then. Read 7 is reported under sequence numbers 1, 2 and 4, because only Ack(5, 7) names
    // it. Ack(3, 8) gets the same status 0 answer but releases nothing. The second tag then
    // becomes read 8, and once that is acknowledged a poll returns chip type 0 and still names 8.
    const Step steps[] = {
        {"first poll reads the first tag", kPoll1, kTagReply1},
        {"a poll before the acknowledge reports it again", kPoll2, kTagReply2},
        {"an acknowledge of another read leaves it pending", Ack(3, 8), HostFrame(2, 3, 0, {2, 0, 0, 0})},
        {"still the same read", Poll(4), HostFrame(2, 4, 0, Hex("01 00 00 00 07 00 02 00 04 A1 B2 C3"))},
        {"the acknowledge of read 7", Ack(5, 7), HostFrame(2, 5, 0, {2, 0, 0, 0})},
        {"the next tag is a new read", Poll(6),
         HostFrame(2, 6, 0, Hex("01 00 00 00 08 00 0D 00 01 A2 B3 C4 D5 E6 F7 08"))},
        {"acknowledged twice, answered both times", Ack(7, 8), HostFrame(2, 7, 0, {2, 0, 0, 0})},
        {"", Ack(8, 8), HostFrame(2, 8, 0, {2, 0, 0, 0})},
        {"no tag left: chip type 0 with the last read's identifier", Poll(9),
         HostFrame(2, 9, 0, Hex("01 00 00 00 08 00 00 00"))},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(bus.exchange(handle, {step.request}), step.reply);
    }
}

// One request of a scripted run. The chip type and read identifier are compared only for polls, so
// acknowledge rows simply hold 0 in both.
struct TagStep {
    std::int64_t time;
    bool acknowledge;       // else a poll
    std::uint16_t chipType; // of a poll's reply
    std::uint16_t readId;
};

// Polls and acknowledges (of the last read reported) at the given times.
void RunTagSteps(const char* script, const std::vector<TagStep>& steps) {
    VirtualBus bus(script);
    const Handle handle = bus.openReader();
    std::uint16_t sequence = 0;
    // The identifier the next acknowledge will name. It is 0 until a poll has been answered, so a
    // run should poll before it acknowledges.
    std::uint16_t lastId = 0;
    for (const TagStep& step : steps) {
        SCOPED_TRACE(step.time);
        // The clock is set here, not advanced, and may go back: exchange() ends 1020 ms after it
        // began, so a step at 1100 leaves the clock at 2120 before the next step sets it to 1600.
        // The listed times are therefore the moments the requests are written.
        bus.at(step.time);
        ++sequence;
        const Bytes reply = bus.exchange(handle, {step.acknowledge ? Ack(sequence, lastId) : Poll(sequence)});
        if (step.acknowledge) {
            EXPECT_EQ(reply, HostFrame(2, sequence, 0, {2, 0, 0, 0}));
            continue;
        }
        // A missing or short reply makes both helpers return 0xFFFF. That equals an expected
        // identifier of 65535, so it is the chip type check that catches a lost reply in such a
        // row.
        EXPECT_EQ(ChipTypeOf(reply), step.chipType);
        EXPECT_EQ(ReadIdOf(reply), step.readId);
        // Polls that find no tag also name the last read, so taking the identifier from every poll
        // keeps the right one for the next acknowledge.
        lastId = ReadIdOf(reply);
    }
}

TEST(SimulatedReader, TagsComeAndGoAsScripted) {
    // A is on the reader from 1000 for good; B only 1500 to 1700, while A's read is pending, so it is missed; C 3000
    // to 3100, with no poll in that time, yet read then and reported later.
    RunTagSteps("reader \"Zorva Reader\"\ndelay 0\n"
                "tag 1 AA at 1000\ntag 2 BB at 1500 for 200\ntag 3 CC at 3000 for 100\n",
                {
                    {500, false, 0, 0},
                    {1100, false, 1, 1},
                    {1600, false, 1, 1},
                    {2000, true, 0, 0},
                    {2100, false, 0, 1},
                    {3500, false, 3, 2},
                    {3600, true, 0, 0},
                    {3700, false, 0, 2},
                    {90000, false, 0, 2},
                });
}

TEST(SimulatedReader, RepeatedTagsAreReadOncePerPresentation) {
    // D every 1000 from 100 for 200; the presentations while a read is pending are missed.
    RunTagSteps("reader \"Zorva Reader\"\ndelay 0\nreadid 65535\nrepeat 1000\ntag 4 DD at 100 for 200\n",
                {
                    {150, false, 4, 65535},
                    {160, true, 0, 0},
                    {250, false, 0, 65535},
                    {1150, false, 4, 0}, // the read identifier wraps
                    {1160, true, 0, 0},
                    {2150, false, 4, 1},
                    {5000, true, 0, 0},
                    {5050, false, 0, 1},
                    {5150, false, 4, 2},
                });
}

TEST(SimulatedReader, EchoesEachRequestBeforeItsReplyWhenAsked) {
    VirtualBus bus("reader \"Zorva Reader\"\necho on\nreadid 7\ndelay 15\ntag 2 04A1B2C3 at 0\n");
    const Handle handle = bus.openReader();
    bus.devices().write(handle, kPoll1);
    // The echo can be read without moving the clock, as the 15 ms delay applies to the reply
    // alone. Reading it here also leaves the later read with nothing but the reply.
    EXPECT_EQ(bus.devices().read(handle), kPoll1);
    bus.after(15);
    EXPECT_EQ(bus.devices().read(handle), kTagReply1);
}

TEST(SimulatedReader, AnswersOnlyOnItsOwnLineSettings) {
    struct Case {
        const char* what;
        // Alters one setting of a line that openReader() has already configured, so each row
        // differs from a working line in that setting alone.
        std::function<void(LineSettings&)> change;
        bool answers;
    };
    const Case cases[] = {
        {"as configured", [](LineSettings&) {}, true},
        {"9600 baud", [](LineSettings& l) { l.baudRate = 9600; }, false},
        {"7 data bits", [](LineSettings& l) { l.wordLength = 7; }, false},
        {"two stop bits", [](LineSettings& l) { l.stopBits = 2; }, false},
        {"even parity", [](LineSettings& l) { l.parity = 2; }, false},
        {"RTS low does not matter", [](LineSettings& l) { l.rts = false; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualBus bus(kOneTag);
        const Handle handle = bus.openReader();
        c.change(*bus.devices().lineSettings(handle));
        EXPECT_EQ(bus.exchange(handle, {kPoll1}).empty(), !c.answers);
        // A request sent at the wrong settings is still recorded, with a problem text, although
        // the host receives nothing back.
        ASSERT_EQ(bus.devices().requests().size(), 1U);
        EXPECT_EQ(bus.devices().requests()[0].problem.empty(), c.answers);
    }
    VirtualBus bus(kOneTag);
    // The device is opened directly because openReader() would also configure the line, and the
    // state before that is what is tested here.
    const Handle unconfigured = bus.devices().openByDescription("Zorva Reader");
    EXPECT_TRUE(bus.exchange(unconfigured, {kPoll1}).empty()) << "an open device is at 9600 baud until configured";
}

TEST(SimulatedReader, PurgeDropsWhatHasArrivedButNotWhatIsStillComing) {
    VirtualBus bus("reader \"Zorva Reader\"\nreadid 7\ndelay 0\ntag 2 04A1B2C3 at 0\nfault late 400 request 2\n");
    SimulatedDevices& devices = bus.devices();
    const Handle handle = bus.openReader();
    devices.write(handle, kPoll1);
    // Both polls are written at the same moment. The first reply is due at once and the second 400
    // ms later, so 1 ms on the purge finds exactly one of them in the queue.
    devices.write(handle, kPoll2);
    bus.after(1);
    devices.purge(handle, DeviceAccess::kPurgeReceive);
    EXPECT_TRUE(devices.read(handle).empty());
    bus.after(400);
    EXPECT_EQ(devices.read(handle), kTagReply2);
}

TEST(SimulatedReader, TakesASplitRequestButForgetsOneLeftHalfWritten) {
    struct Case {
        std::int64_t pause;
        bool answered;
    };
    // A pause of 50 ms between the two parts is still accepted and 51 is too long. Once the first
    // five bytes are forgotten, the other nine contain no start byte 05, so they cannot form a
    // request and no reply comes.
    for (const Case c : {Case{10, true}, Case{50, true}, Case{51, false}}) {
        SCOPED_TRACE(c.pause);
        VirtualBus bus(kOneTag);
        const Handle handle = bus.openReader();
        bus.devices().write(handle, Bytes(kPoll1.begin(), kPoll1.begin() + 5));
        bus.after(c.pause);
        const Bytes reply = bus.exchange(handle, {Bytes(kPoll1.begin() + 5, kPoll1.end())});
        EXPECT_EQ(reply, c.answered ? kTagReply1 : Bytes{});
    }
}

TEST(SimulatedReader, RefusesWhatItDoesNotUnderstand) {
    Bytes badCheck = kPoll1;
    // Byte 12 is the low half of the check value, which follows the 8 byte header and 4 byte
    // payload of a poll.
    badCheck[12] ^= 0x40;
    struct Case {
        const char* what;
        Bytes request;
        Bytes reply;
        const char* problem;
    };
    // Two kinds of refusal are covered. A well-formed request the reader cannot carry out is
    // answered with status 2 or 3 and its own command and parameter, with no problem recorded; any
    // extra data is not sent back. A frame that fails its check value, kind, status or minimum
    // payload gets no answer, only a problem text.
    const Case cases[] = {
        {"unknown command", Hex("05 01 04 00 01 01 00 00 03 00 00 00 AA DE"),
         Hex("05 01 04 00 02 01 00 02 03 00 00 00 F2 42"), ""},
        {"a parameter other than 0", Hex("05 01 04 00 01 01 00 00 01 00 05 00 64 99"),
         Hex("05 01 04 00 02 01 00 03 01 00 05 00 78 0E"), ""},
        {"an acknowledge without its read identifier", HostFrame(1, 1, 0, {2, 0, 0, 0}),
         HostFrame(2, 1, 3, {2, 0, 0, 0}), ""},
        {"a poll carrying data", HostFrame(1, 1, 0, {1, 0, 0, 0, 9}), HostFrame(2, 1, 3, {1, 0, 0, 0}), ""},
        {"a changed check value", badCheck, {}, "check value does not match"},
        {"kind 2 from the host", HostFrame(2, 1, 0, {1, 0, 0, 0}), {}, "kind is not 1"},
        {"a status from the host", HostFrame(1, 1, 1, {1, 0, 0, 0}), {}, "status is not 0"},
        {"no command", HostFrame(1, 1, 0, {1, 0}), {}, "no command and parameter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualBus bus(kOneTag);
        const Handle handle = bus.openReader();
        EXPECT_EQ(bus.exchange(handle, {c.request}), c.reply);
        // This has to stop the test on an empty list, since front() on an empty vector is
        // undefined.
        ASSERT_FALSE(bus.devices().requests().empty());
        EXPECT_EQ(bus.devices().requests().front().problem, c.problem);
    }
}

TEST(SimulatedReader, RepliesCarryTheRequestsSequenceNumberAcrossTheWrap) {
    VirtualBus bus("reader \"Zorva Reader\"\ndelay 0\n");
    const Handle handle = bus.openReader();
    // The sequence number is two bytes, low byte first, so after FF FF the host goes on with 0 and
    // then 1. The reader must return each as it came and not treat 0 as a missing number.
    EXPECT_EQ(bus.exchange(handle, {Poll(65535)}), Hex("05 01 08 00 02 FF FF 00 01 00 00 00 00 00 00 00 66 D4"));
    EXPECT_EQ(bus.exchange(handle, {Hex("05 01 04 00 01 00 00 00 01 00 00 00 09 78")}),
              HostFrame(2, 0, 0, Hex("01 00 00 00 00 00 00 00")));
    EXPECT_EQ(bus.exchange(handle, {kPoll1}), kEmptyReply1Id0);
}

TEST(SimulatedReader, PartialReadsLeaveTheRestQueued) {
    VirtualBus bus(kOneTag);
    const Handle handle = bus.openReader();
    bus.devices().write(handle, kPoll1);
    bus.after(1);
    // A limited read takes bytes from the front of the queue: 5 of 22 here, leaving 17 that the
    // next read returns in order, with nothing lost or repeated.
    EXPECT_EQ(bus.devices().readBytes(handle, 5), Bytes(kTagReply1.begin(), kTagReply1.begin() + 5));
    EXPECT_EQ(bus.devices().arrivedBytes(handle), kTagReply1.size() - 5);
    EXPECT_EQ(bus.devices().read(handle), Bytes(kTagReply1.begin() + 5, kTagReply1.end()));
}

} // namespace
} // namespace codarvine::sim
