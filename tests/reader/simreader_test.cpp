// The simulated reader in virtual time: its frames byte for byte, the bus it presents, tags as scripted, and every
// fault it can inject.
#include "simreader.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

namespace codarvine::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Handle = DeviceAccess::Handle;

Bytes Hex(std::string_view text) {
    Bytes bytes;
    std::istringstream in{std::string(text)};
    unsigned value = 0;
    while (in >> std::hex >> value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

// The host's side, written apart from the simulation: CRC-16/KERMIT by a byte table.
std::uint16_t HostCrc(const Bytes& bytes, std::size_t from) {
    static const std::array<std::uint16_t, 256> table = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned v = i;
            for (int b = 0; b < 8; ++b) {
                v = (v & 1U) != 0 ? (v >> 1) ^ 0x8408U : v >> 1;
            }
            t[i] = static_cast<std::uint16_t>(v);
        }
        return t;
    }();
    unsigned crc = 0;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFFU];
    }
    return static_cast<std::uint16_t>(crc);
}

Bytes HostFrame(std::uint8_t kind, std::uint16_t sequence, std::uint8_t status, const Bytes& payload) {
    Bytes frame = {0x05, 0x01, static_cast<std::uint8_t>(payload.size()), static_cast<std::uint8_t>(payload.size() >> 8),
                   kind, static_cast<std::uint8_t>(sequence), static_cast<std::uint8_t>(sequence >> 8), status};
    frame.insert(frame.end(), payload.begin(), payload.end());
    const std::uint16_t crc = HostCrc(frame, 1);
    frame.push_back(static_cast<std::uint8_t>(crc));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

Bytes Poll(std::uint16_t sequence) {
    return HostFrame(1, sequence, 0, {1, 0, 0, 0});
}

Bytes Ack(std::uint16_t sequence, std::uint16_t readId) {
    return HostFrame(1, sequence, 0, {2, 0, 0, 0, static_cast<std::uint8_t>(readId), static_cast<std::uint8_t>(readId >> 8)});
}

// Fixed frames, computed by hand from the frame layout.
const Bytes kPoll1 = Hex("05 01 04 00 01 01 00 00 01 00 00 00 DC E7");
const Bytes kAck2Id42 = Hex("05 01 06 00 01 02 00 00 02 00 00 00 2A 00 A8 63");
const Bytes kTagReply1 = Hex("05 01 0C 00 02 01 00 00 01 00 00 00 07 00 02 00 04 A1 B2 C3 11 00");
const Bytes kTagReply2 = Hex("05 01 0C 00 02 02 00 00 01 00 00 00 07 00 02 00 04 A1 B2 C3 6F D8");
const Bytes kAck2Id7 = Hex("05 01 06 00 01 02 00 00 02 00 00 00 07 00 E3 F0");
const Bytes kAckReply2 = Hex("05 01 04 00 02 02 00 00 02 00 00 00 AF E0");
const Bytes kPoll2 = Hex("05 01 04 00 01 02 00 00 01 00 00 00 B2 4F");
const Bytes kPoll3 = Hex("05 01 04 00 01 03 00 00 01 00 00 00 67 D0");
const Bytes kEmptyReply3Id7 = Hex("05 01 08 00 02 03 00 00 01 00 00 00 07 00 00 00 DF 8D");
const Bytes kEmptyReply1Id0 = Hex("05 01 08 00 02 01 00 00 01 00 00 00 00 00 00 00 DC 71");

constexpr const char* kOneTag = "reader \"Zorva Reader\" serial ZR1\nreadid 7\ndelay 0\ntag 2 04A1B2C3 at 0\n";

SimScript Parse(std::string_view text) {
    std::string error;
    std::optional<SimScript> script = ParseSimScript(text, &error);
    EXPECT_TRUE(script.has_value()) << error;
    return script.value_or(SimScript{});
}

// The simulation on a clock the test moves; script time 0 is an arbitrary moment of that clock.
class VirtualBus {
public:
    explicit VirtualBus(std::string_view script) : m_devices(Parse(script), [this] { return m_clock; }) {}

    SimulatedDevices& devices() { return m_devices; }
    void at(std::int64_t scriptTime) { m_clock = kStart + scriptTime; }
    void after(std::int64_t ms) { m_clock += ms; }

    Handle openReader() {
        const Handle handle = m_devices.openByDescription("Zorva Reader");
        m_devices.configure(handle);
        return handle;
    }

    // Writes each request 20 ms after the previous one and collects everything that arrives, up to a second after
    // the last.
    Bytes exchange(Handle handle, const std::vector<Bytes>& requests) {
        Bytes received;
        for (const Bytes& request : requests) {
            m_devices.write(handle, request);
            after(20);
            const Bytes got = m_devices.read(handle);
            received.insert(received.end(), got.begin(), got.end());
        }
        after(1000);
        const Bytes got = m_devices.read(handle);
        received.insert(received.end(), got.begin(), got.end());
        return received;
    }

private:
    static constexpr std::int64_t kStart = 7'000'000;
    std::int64_t m_clock = kStart;
    SimulatedDevices m_devices;
};

std::uint16_t ChipTypeOf(const Bytes& pollReply) {
    return pollReply.size() >= 16 ? static_cast<std::uint16_t>(pollReply[14] | (pollReply[15] << 8)) : 0xFFFF;
}

std::uint16_t ReadIdOf(const Bytes& pollReply) {
    return pollReply.size() >= 14 ? static_cast<std::uint16_t>(pollReply[12] | (pollReply[13] << 8)) : 0xFFFF;
}

TEST(ReaderFrames, KermitCheckValueAndFixedFrames) {
    const std::string check = "123456789";
    EXPECT_EQ(KermitCrc(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x2189);
    struct Case {
        std::uint8_t kind;
        std::uint16_t sequence;
        std::uint8_t status;
        Bytes payload;
        Bytes frame;
    };
    const Case cases[] = {
        {1, 1, 0, {1, 0, 0, 0}, kPoll1},
        {1, 2, 0, {2, 0, 0, 0, 0x2A, 0}, kAck2Id42},
        {2, 1, 0, Hex("01 00 00 00 07 00 02 00 04 A1 B2 C3"), kTagReply1},
        {4, 1, 0, {1, 0, 0, 0}, Hex("05 01 04 00 04 01 00 00 01 00 00 00 BD 70")},
        {2, 1, 3, {1, 0, 0, 0}, Hex("05 01 04 00 02 01 00 03 01 00 00 00 C0 70")},
        {2, 65535, 0, Hex("01 00 00 00 00 00 00 00"), Hex("05 01 08 00 02 FF FF 00 01 00 00 00 00 00 00 00 66 D4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.frame));
        EXPECT_EQ(BuildFrame(c.kind, c.sequence, c.status, c.payload), c.frame);
        EXPECT_EQ(HostFrame(c.kind, c.sequence, c.status, c.payload), c.frame); // the test's own builder agrees
    }
}

TEST(ReaderFrames, TakingRequestsFromTheLine) {
    using Outcome = TakeResult::Outcome;
    Bytes badCheck = kPoll1;
    badCheck.back() ^= 0x01;
    Bytes twoFrames = kPoll1;
    twoFrames.insert(twoFrames.end(), kPoll2.begin(), kPoll2.end());
    struct Case {
        const char* name;
        Bytes input;
        Outcome outcome;
        std::size_t consumed;
        const char* problem;
    };
    const Case cases[] = {
        {"nothing", {}, Outcome::NeedMore, 0, ""},
        {"a poll", kPoll1, Outcome::Frame, 14, ""},
        {"two frames, the first taken", twoFrames, Outcome::Frame, 14, ""},
        {"cut before its check value", Bytes(kPoll1.begin(), kPoll1.end() - 2), Outcome::NeedMore, 0, ""},
        {"start byte alone", {0x05}, Outcome::NeedMore, 0, ""},
        {"noise before the start", Hex("FF 00 05 01"), Outcome::Noise, 2, "bytes before a start byte"},
        {"wrong second byte", Hex("05 02 05 01"), Outcome::Noise, 2, "start byte not followed by 01"},
        {"changed check value", badCheck, Outcome::Noise, 14, "check value does not match"},
        {"length beyond the limit", Hex("05 01 01 01 01"), Outcome::Noise, 5, "payload length beyond the reader's limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TakeResult result = TakeRequest(c.input);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.consumed, c.consumed);
        EXPECT_EQ(result.problem, c.problem);
        if (c.outcome == Outcome::Frame) {
            EXPECT_EQ(result.frame.bytes, kPoll1);
            EXPECT_EQ(result.frame.kind, 1);
            EXPECT_EQ(result.frame.sequence, 1);
            EXPECT_EQ(result.frame.payload, Hex("01 00 00 00"));
        }
    }
}

constexpr const char* kThreeDevices = "reader \"Zorva Reader\" serial ZR2400117 location 0x1011\n"
                                      "device \"Zorva Reader 2\" serial 1234567890ABCDEF\n"
                                      "device \"FT232R USB UART\" serial A50285BI location 0x1013\n";

TEST(SimulatedBus, ListsTheScriptedDevicesAndWhichIsOpen) {
    VirtualBus bus(kThreeDevices);
    SimulatedDevices& devices = bus.devices();
    EXPECT_EQ(devices.countDevices(), 3U);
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
        {"Zorva Reader", 0}, {"Zorva Reader 2", 1}, {"FT232R USB UART", 2}, {"zorva reader", -1},
        {"Zorva Reader ", -1}, {"Zorva", -1},       {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        VirtualBus bus(kThreeDevices);
        const Handle handle = bus.devices().openByDescription(c.description);
        if (c.device < 0) {
            EXPECT_EQ(handle, 0U);
            continue;
        }
        ASSERT_NE(handle, 0U);
        EXPECT_EQ(bus.devices().listedDevices()[static_cast<std::size_t>(c.device)].handle, handle);
    }
}

TEST(SimulatedBus, ADeviceIsOpenToOneHandleAtATime) {
    VirtualBus bus(kThreeDevices);
    SimulatedDevices& devices = bus.devices();
    const Handle first = devices.openByDescription("Zorva Reader");
    ASSERT_NE(first, 0U);
    EXPECT_EQ(devices.openByDescription("Zorva Reader"), 0U);
    EXPECT_TRUE(devices.queueStatus(first));
    devices.close(first);
    EXPECT_FALSE(devices.queueStatus(first));
    const Handle second = devices.openByDescription("Zorva Reader");
    EXPECT_NE(second, 0U);
    EXPECT_NE(second, first);
}

TEST(SimulatedReader, AnswersAPollByteForByteAfterItsDelay) {
    VirtualBus bus("reader \"Zorva Reader\"\nreadid 7\ndelay 15\ntag 2 04A1B2C3 at 0\n");
    SimulatedDevices& devices = bus.devices();
    const Handle handle = bus.openReader();
    devices.purge(handle, DeviceAccess::kPurgeReceive);
    devices.write(handle, kPoll1);
    EXPECT_EQ(devices.nextArrival(handle), devices.now() + 15);
    bus.after(14);
    EXPECT_TRUE(devices.read(handle).empty());
    EXPECT_EQ(devices.arrivedBytes(handle), 0U);
    bus.after(1);
    EXPECT_EQ(devices.arrivedBytes(handle), kTagReply1.size());
    EXPECT_EQ(devices.read(handle), kTagReply1);
    EXPECT_TRUE(devices.read(handle).empty());
    EXPECT_FALSE(devices.nextArrival(handle).has_value());
    ASSERT_EQ(devices.requests().size(), 1U);
    EXPECT_EQ(devices.requests()[0].number, 1U);
    EXPECT_EQ(devices.requests()[0].bytes, kPoll1);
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
    const Step steps[] = {
        {"first poll reads the first tag", kPoll1, kTagReply1},
        {"a poll before the acknowledge reports it again", kPoll2, kTagReply2},
        {"an acknowledge of another read leaves it pending", Ack(3, 8), HostFrame(2, 3, 0, {2, 0, 0, 0})},
        {"still the same read", Poll(4), HostFrame(2, 4, 0, Hex("01 00 00 00 07 00 02 00 04 A1 B2 C3"))},
        {"the acknowledge of read 7", Ack(5, 7), HostFrame(2, 5, 0, {2, 0, 0, 0})},
        {"the next tag is a new read",
         Poll(6), HostFrame(2, 6, 0, Hex("01 00 00 00 08 00 0D 00 01 A2 B3 C4 D5 E6 F7 08"))},
        {"acknowledged twice, answered both times", Ack(7, 8), HostFrame(2, 7, 0, {2, 0, 0, 0})},
        {"", Ack(8, 8), HostFrame(2, 8, 0, {2, 0, 0, 0})},
        {"no tag left: chip type 0 with the last read's identifier", Poll(9), HostFrame(2, 9, 0, Hex("01 00 00 00 08 00 00 00"))},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(bus.exchange(handle, {step.request}), step.reply);
    }
}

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
    std::uint16_t lastId = 0;
    for (const TagStep& step : steps) {
        SCOPED_TRACE(step.time);
        bus.at(step.time);
        ++sequence;
        const Bytes reply = bus.exchange(handle, {step.acknowledge ? Ack(sequence, lastId) : Poll(sequence)});
        if (step.acknowledge) {
            EXPECT_EQ(reply, HostFrame(2, sequence, 0, {2, 0, 0, 0}));
            continue;
        }
        EXPECT_EQ(ChipTypeOf(reply), step.chipType);
        EXPECT_EQ(ReadIdOf(reply), step.readId);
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
    EXPECT_EQ(bus.devices().read(handle), kPoll1);
    bus.after(15);
    EXPECT_EQ(bus.devices().read(handle), kTagReply1);
}

TEST(SimulatedReader, AnswersOnlyOnItsOwnLineSettings) {
    struct Case {
        const char* what;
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
        ASSERT_EQ(bus.devices().requests().size(), 1U);
        EXPECT_EQ(bus.devices().requests()[0].problem.empty(), c.answers);
    }
    VirtualBus bus(kOneTag);
    const Handle unconfigured = bus.devices().openByDescription("Zorva Reader");
    EXPECT_TRUE(bus.exchange(unconfigured, {kPoll1}).empty()) << "an open device is at 9600 baud until configured";
}

TEST(SimulatedReader, PurgeDropsWhatHasArrivedButNotWhatIsStillComing) {
    VirtualBus bus("reader \"Zorva Reader\"\nreadid 7\ndelay 0\ntag 2 04A1B2C3 at 0\nfault late 400 request 2\n");
    SimulatedDevices& devices = bus.devices();
    const Handle handle = bus.openReader();
    devices.write(handle, kPoll1);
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
    badCheck[12] ^= 0x40;
    struct Case {
        const char* what;
        Bytes request;
        Bytes reply;
        const char* problem;
    };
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
        ASSERT_FALSE(bus.devices().requests().empty());
        EXPECT_EQ(bus.devices().requests().front().problem, c.problem);
    }
}

TEST(SimulatedReader, RepliesCarryTheRequestsSequenceNumberAcrossTheWrap) {
    VirtualBus bus("reader \"Zorva Reader\"\ndelay 0\n");
    const Handle handle = bus.openReader();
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
    EXPECT_EQ(bus.devices().readBytes(handle, 5), Bytes(kTagReply1.begin(), kTagReply1.begin() + 5));
    EXPECT_EQ(bus.devices().arrivedBytes(handle), kTagReply1.size() - 5);
    EXPECT_EQ(bus.devices().read(handle), Bytes(kTagReply1.begin() + 5, kTagReply1.end()));
}

TEST(SimulatedReaderFaults, FrameFaultsByRequestNumber) {
    const auto cut = [](const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); };
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts) {
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    };
    Bytes badCheck = kTagReply1;
    badCheck[20] ^= 0xFF;
    badCheck[21] ^= 0xFF;
    struct Case {
        const char* fault;
        std::vector<Bytes> requests;
        Bytes received;
    };
    const Case cases[] = {
        {"", {kPoll1, kAck2Id7, kPoll3}, join({kTagReply1, kAckReply2, kEmptyReply3Id7})},
        {"fault noreply request 1", {kPoll1, kPoll2}, kTagReply2},
        {"fault badcrc request 1", {kPoll1}, badCheck},
        {"fault sequence request 1", {kPoll1}, kTagReply2},
        {"fault kind4 request 1", {kPoll1, kPoll2}, join({Hex("05 01 04 00 04 01 00 00 01 00 00 00 BD 70"), kTagReply2})},
        {"fault status 1 request 1", {kPoll1, kPoll2}, join({Hex("05 01 04 00 02 01 00 01 01 00 00 00 48 66"), kTagReply2})},
        {"fault status 2 request 1", {kPoll1}, Hex("05 01 04 00 02 01 00 02 01 00 00 00 84 7B")},
        {"fault status 3 request 1", {kPoll1}, Hex("05 01 04 00 02 01 00 03 01 00 00 00 C0 70")},
        {"fault status 4 request 1", {kPoll1}, Hex("05 01 04 00 02 01 00 04 01 00 00 00 1C 40")},
        {"fault status 5 request 1", {kPoll1}, Hex("05 01 04 00 02 01 00 05 01 00 00 00 58 4B")},
        {"fault cut request 1", {kPoll1}, cut(kTagReply1, 20)},
        {"fault cut 5 request 1", {kPoll1}, cut(kTagReply1, 5)},
        {"fault cut 99 request 1", {kPoll1}, kTagReply1},
        {"fault lostack request 2", {kPoll1, kAck2Id7, kPoll3}, join({kTagReply1, kEmptyReply3Id7})},
        {"fault lostack request 1", {kPoll1}, kTagReply1}, // only an acknowledge's reply is lost
        {"fault late request 1", {kPoll1}, kTagReply1},     // a second is long enough
        {"fault noreply request 2 count 2", {kPoll1, kPoll2, kPoll3, Poll(4)},
         join({kTagReply1, HostFrame(2, 4, 0, Hex("01 00 00 00 07 00 02 00 04 A1 B2 C3"))})},
        {"fault unplug request 2", {kPoll1, kPoll2}, kTagReply1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        VirtualBus bus(std::string(kOneTag) + c.fault);
        const Handle handle = bus.openReader();
        EXPECT_EQ(bus.exchange(handle, c.requests), c.received);
    }
}

TEST(SimulatedReaderFaults, ALateReplyArrivesAfterTheHostsWindow) {
    struct Case {
        const char* fault;
        std::int64_t arrival;
    };
    for (const Case c : {Case{"fault late request 1", 400}, Case{"fault late 350 request 1", 350}}) {
        SCOPED_TRACE(c.fault);
        VirtualBus bus(std::string("reader \"Zorva Reader\"\nreadid 7\ndelay 15\ntag 2 04A1B2C3 at 0\n") + c.fault);
        const Handle handle = bus.openReader();
        bus.devices().write(handle, kPoll1);
        EXPECT_EQ(bus.devices().nextArrival(handle), bus.devices().now() + c.arrival);
        bus.after(c.arrival - 1);
        EXPECT_TRUE(bus.devices().read(handle).empty());
        bus.after(1);
        EXPECT_EQ(bus.devices().read(handle), kTagReply1);
    }
}

TEST(SimulatedReaderFaults, TimedFaultsHoldOnlyWhileTheyLast) {
    VirtualBus bus("reader \"Zorva Reader\"\nreadid 7\ndelay 0\ntag 2 04A1B2C3 at 0\nfault noreply at 1000 for 500\n"
                   "fault status 1 at 2000\n");
    const Handle handle = bus.openReader();
    struct Step {
        std::int64_t time;
        Bytes request;
        Bytes reply;
    };
    const Step steps[] = {
        {999, kPoll1, kTagReply1},
        {1000, kPoll2, {}},
        {1499, kPoll2, {}},
        {1500, kPoll2, kTagReply2},
        {1999, kPoll3, HostFrame(2, 3, 0, Hex("01 00 00 00 07 00 02 00 04 A1 B2 C3"))},
        {2000, Poll(4), HostFrame(2, 4, 1, {1, 0, 0, 0})},
        {90000, Poll(5), HostFrame(2, 5, 1, {1, 0, 0, 0})}, // no end given: for good
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        bus.at(step.time);
        EXPECT_EQ(bus.exchange(handle, {step.request}), step.reply);
    }
}

TEST(SimulatedReaderFaults, UnpluggedByARequestAndPluggedInAgain) {
    VirtualBus bus(std::string(kOneTag) + "device \"FT232R USB UART\"\nfault unplug request 2 for 300\n");
    SimulatedDevices& devices = bus.devices();
    bus.at(100);
    const Handle old = bus.openReader();
    EXPECT_EQ(bus.exchange(old, {kPoll1}), kTagReply1);
    bus.at(2000);
    devices.write(old, kPoll2); // the reader goes with this request
    EXPECT_FALSE(devices.queueStatus(old));
    EXPECT_TRUE(devices.read(old).empty());
    EXPECT_EQ(devices.countDevices(), 1U);
    EXPECT_EQ(devices.listDevices(5)->at(0).description, "FT232R USB UART");
    EXPECT_EQ(devices.openByDescription("Zorva Reader"), 0U);
    bus.at(2299);
    EXPECT_EQ(devices.countDevices(), 1U);
    bus.at(2300);
    EXPECT_EQ(devices.countDevices(), 2U);
    EXPECT_FALSE(devices.queueStatus(old)) << "a handle from before the unplug stays dead";
    const Handle fresh = bus.openReader();
    ASSERT_NE(fresh, 0U);
    EXPECT_TRUE(devices.queueStatus(fresh));
    // The reader has started afresh: the read that was pending is gone, the tag it came from stays read.
    EXPECT_EQ(ChipTypeOf(bus.exchange(fresh, {kPoll3})), 0);
}

TEST(SimulatedReaderFaults, UnpluggedForAScriptedTime) {
    VirtualBus bus(std::string(kOneTag) + "fault unplug at 1000 for 500\n");
    SimulatedDevices& devices = bus.devices();
    const Handle old = bus.openReader();
    struct Step {
        std::int64_t time;
        std::uint32_t listed;
        bool oldHandleWorks;
    };
    for (const Step step : {Step{999, 1, true}, Step{1000, 0, false}, Step{1499, 0, false}, Step{1500, 1, false}}) {
        SCOPED_TRACE(step.time);
        bus.at(step.time);
        EXPECT_EQ(devices.countDevices(), step.listed);
        EXPECT_EQ(devices.queueStatus(old), step.oldHandleWorks);
        EXPECT_EQ(devices.lineSettings(old) != nullptr, step.oldHandleWorks);
    }
    EXPECT_NE(bus.openReader(), 0U);
}

TEST(SimulatedReaderFaults, ScriptedOpensFail) {
    struct Case {
        const char* fault;
        std::vector<std::int64_t> attemptTimes;
        std::vector<bool> opened;
    };
    const Case cases[] = {
        {"fault failopen open 1", {0, 0}, {false, true}},
        {"fault failopen open 2 count 2", {0, 0, 0, 0}, {true, false, false, true}},
        {"fault failopen at 100 for 50", {99, 100, 149, 150}, {true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        VirtualBus bus(std::string(kOneTag) + c.fault);
        for (std::size_t i = 0; i < c.attemptTimes.size(); ++i) {
            SCOPED_TRACE(i);
            bus.at(c.attemptTimes[i]);
            const Handle handle = bus.devices().openByDescription("Zorva Reader");
            EXPECT_EQ(handle != 0, c.opened[i]);
            bus.devices().close(handle);
        }
    }
}

} // namespace
} // namespace codarvine::sim
