// Shared by the simulated reader's tests: the host's side of the frames, written apart from the simulation, fixed
// frames computed by hand from the frame layout, and the simulation on a clock the test moves.
#pragma once

#include "hexbytes.h"
#include "simreader.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace codarvine::sim::rig {

using test::Bytes;
using test::Hex;
using test::Join;
using Handle = DeviceAccess::Handle;

// The host's side, written apart from the simulation: CRC-16/KERMIT by a byte table.
inline std::uint16_t HostCrc(const Bytes& bytes, std::size_t from) {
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

inline Bytes HostFrame(std::uint8_t kind, std::uint16_t sequence, std::uint8_t status, const Bytes& payload) {
    Bytes frame = {0x05,
                   0x01,
                   static_cast<std::uint8_t>(payload.size()),
                   static_cast<std::uint8_t>(payload.size() >> 8),
                   kind,
                   static_cast<std::uint8_t>(sequence),
                   static_cast<std::uint8_t>(sequence >> 8),
                   status};
    frame.insert(frame.end(), payload.begin(), payload.end());
    const std::uint16_t crc = HostCrc(frame, 1);
    frame.push_back(static_cast<std::uint8_t>(crc));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

inline Bytes Poll(std::uint16_t sequence) {
    return HostFrame(1, sequence, 0, {1, 0, 0, 0});
}

inline Bytes Ack(std::uint16_t sequence, std::uint16_t readId) {
    return HostFrame(1, sequence, 0,
                     {2, 0, 0, 0, static_cast<std::uint8_t>(readId), static_cast<std::uint8_t>(readId >> 8)});
}

// Fixed frames, computed by hand from the frame layout.
inline const Bytes kPoll1 = Hex("05 01 04 00 01 01 00 00 01 00 00 00 DC E7");
inline const Bytes kAck2Id42 = Hex("05 01 06 00 01 02 00 00 02 00 00 00 2A 00 A8 63");
inline const Bytes kTagReply1 = Hex("05 01 0C 00 02 01 00 00 01 00 00 00 07 00 02 00 04 A1 B2 C3 11 00");
inline const Bytes kTagReply2 = Hex("05 01 0C 00 02 02 00 00 01 00 00 00 07 00 02 00 04 A1 B2 C3 6F D8");
// The reader's answers to the first poll when a fault is scripted: a kind 4 notice, and statuses 1 and 5.
inline const Bytes kKind4Reply1 = Hex("05 01 04 00 04 01 00 00 01 00 00 00 BD 70");
inline const Bytes kStatus1Reply1 = Hex("05 01 04 00 02 01 00 01 01 00 00 00 48 66");
inline const Bytes kStatus5Reply1 = Hex("05 01 04 00 02 01 00 05 01 00 00 00 58 4B");
inline const Bytes kAck2Id7 = Hex("05 01 06 00 01 02 00 00 02 00 00 00 07 00 E3 F0");
inline const Bytes kAckReply2 = Hex("05 01 04 00 02 02 00 00 02 00 00 00 AF E0");
inline const Bytes kPoll2 = Hex("05 01 04 00 01 02 00 00 01 00 00 00 B2 4F");
inline const Bytes kPoll3 = Hex("05 01 04 00 01 03 00 00 01 00 00 00 67 D0");
inline const Bytes kEmptyReply3Id7 = Hex("05 01 08 00 02 03 00 00 01 00 00 00 07 00 00 00 DF 8D");
inline const Bytes kEmptyReply1Id0 = Hex("05 01 08 00 02 01 00 00 01 00 00 00 00 00 00 00 DC 71");

inline constexpr const char* kOneTag = "reader \"Zorva Reader\" serial ZR1\nreadid 7\ndelay 0\ntag 2 04A1B2C3 at 0\n";
// The one-tag script followed by more lines (built by appending: gcc 12's -O2 array-bounds check misreads the
// temporary of a string concatenation).
inline std::string OneTagAnd(std::string_view more) {
    std::string script(kOneTag);
    script.append(more);
    return script;
}

// A scripted fault that changes the bytes on the line: the requests written one after another and all that arrives.
struct LineFault {
    const char* fault;
    std::vector<Bytes> requests;
    Bytes received;
};

// Each fault the reader can put on the line, after the script kOneTag; the first row has none.
inline std::vector<LineFault> LineFaults() {
    const auto cut = [](const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); };
    Bytes badCheck = kTagReply1;
    badCheck[20] ^= 0xFF;
    badCheck[21] ^= 0xFF;
    return {
        {"", {kPoll1, kAck2Id7, kPoll3}, Join({kTagReply1, kAckReply2, kEmptyReply3Id7})},
        {"fault noreply request 1", {kPoll1, kPoll2}, kTagReply2},
        {"fault badcrc request 1", {kPoll1}, badCheck},
        {"fault sequence request 1", {kPoll1}, kTagReply2},
        {"fault kind4 request 1", {kPoll1, kPoll2}, Join({kKind4Reply1, kTagReply2})},
        {"fault status 1 request 1", {kPoll1, kPoll2}, Join({kStatus1Reply1, kTagReply2})},
        {"fault status 2 request 1", {kPoll1}, Hex("05 01 04 00 02 01 00 02 01 00 00 00 84 7B")},
        {"fault status 3 request 1", {kPoll1}, Hex("05 01 04 00 02 01 00 03 01 00 00 00 C0 70")},
        {"fault status 4 request 1", {kPoll1}, Hex("05 01 04 00 02 01 00 04 01 00 00 00 1C 40")},
        {"fault status 5 request 1", {kPoll1, kPoll2}, Join({kStatus5Reply1, kTagReply2})},
        // A cut reply is followed by the next whole one.
        {"fault cut request 1", {kPoll1, kPoll2}, Join({cut(kTagReply1, 20), kTagReply2})},
        {"fault cut 5 request 1", {kPoll1}, cut(kTagReply1, 5)},
        {"fault cut 99 request 1", {kPoll1}, kTagReply1},
        {"fault lostack request 2", {kPoll1, kAck2Id7, kPoll3}, Join({kTagReply1, kEmptyReply3Id7})},
        {"fault lostack request 1", {kPoll1}, kTagReply1}, // only an acknowledge's reply is lost
        {"fault late request 1", {kPoll1}, kTagReply1},    // a second is long enough
        {"fault noreply request 2 count 2",
         {kPoll1, kPoll2, kPoll3, Poll(4)},
         Join({kTagReply1, HostFrame(2, 4, 0, Hex("01 00 00 00 07 00 02 00 04 A1 B2 C3"))})},
        {"fault unplug request 2", {kPoll1, kPoll2}, kTagReply1},
    };
}

inline SimScript Parse(std::string_view text) {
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

inline std::uint16_t ChipTypeOf(const Bytes& pollReply) {
    return pollReply.size() >= 16 ? static_cast<std::uint16_t>(pollReply[14] | (pollReply[15] << 8)) : 0xFFFF;
}

inline std::uint16_t ReadIdOf(const Bytes& pollReply) {
    return pollReply.size() >= 14 ? static_cast<std::uint16_t>(pollReply[12] | (pollReply[13] << 8)) : 0xFFFF;
}

} // namespace codarvine::sim::rig
