// The Zorva Reader's side of the frame protocol: taking request frames out of the bytes the host writes and building
// reply frames. Written apart from the program's own frame codec, so the simulation checks the host independently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace codarvine::sim {

// Frame: 05 01, payload length N (2), kind (1), sequence (2), status (1), payload (N), check value (2); multi-byte
// fields low byte first. The check value is CRC-16/KERMIT of every byte after the start byte up to the payload's end.
inline constexpr std::uint8_t kStartByte = 0x05;
inline constexpr std::uint8_t kSecondByte = 0x01;
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kFrameOverhead = 10;
inline constexpr std::size_t kMaxRequestPayload = 256; // a longer announced payload is line noise

inline constexpr std::uint8_t kKindRequest = 1;
inline constexpr std::uint8_t kKindReply = 2;
inline constexpr std::uint8_t kKindNotice = 4; // a reply the host checks and then ignores

inline constexpr std::uint16_t kCommandPoll = 1;
inline constexpr std::uint16_t kCommandAcknowledge = 2;

// Reply statuses the reader uses itself; the host treats 1 to 5 alike.
inline constexpr std::uint8_t kStatusOk = 0;
inline constexpr std::uint8_t kStatusBusy = 1;
inline constexpr std::uint8_t kStatusUnknownCommand = 2;
inline constexpr std::uint8_t kStatusBadParameter = 3;

// CRC-16/KERMIT: reflected polynomial 0x8408, initial value 0, no final inversion.
std::uint16_t KermitCrc(const std::uint8_t* bytes, std::size_t count);

struct RequestFrame {
    std::vector<std::uint8_t> bytes; // the whole frame as received
    std::uint8_t kind = 0;
    std::uint16_t sequence = 0;
    std::uint8_t status = 0;
    std::vector<std::uint8_t> payload;
};

// What the reader makes of the front of its input.
struct TakeResult {
    enum class Outcome { NeedMore, Frame, Noise };
    Outcome outcome = Outcome::NeedMore;
    std::size_t consumed = 0; // bytes to drop from the front of the input
    RequestFrame frame;       // for Frame
    std::string problem;      // for Noise: why the bytes were dropped
};

// Looks for a frame at the front of `input`: noise before a start byte, a bad check value or a length beyond the
// reader's limit drops bytes up to the next possible start; an incomplete frame waits for more bytes.
TakeResult TakeRequest(const std::vector<std::uint8_t>& input);

std::vector<std::uint8_t> BuildFrame(std::uint8_t kind, std::uint16_t sequence, std::uint8_t status,
                                     const std::vector<std::uint8_t>& payload);

void AppendLittleEndian16(std::vector<std::uint8_t>& out, std::uint16_t value);
std::uint16_t LittleEndian16(const std::uint8_t* bytes);

} // namespace codarvine::sim
