// The Zorva Reader's frame format: building request frames and reading a reply against the request just sent.
// Pure functions over bytes, so every byte on the wire is checked against fixed tables without a device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace codarvine {

// Frame layout: 05 01, payload length (2), kind (1), sequence (2), status (1), payload, check value (2).
// Multi-byte fields are little-endian.
inline constexpr std::uint8_t kFrameStart = 0x05;
inline constexpr std::uint8_t kFrameSecond = 0x01;
inline constexpr std::size_t kFrameHeaderSize = 8;
inline constexpr std::size_t kFrameOverhead = 10; // header and check value
inline constexpr std::uint8_t kKindRequest = 1;
inline constexpr std::uint8_t kKindReply = 2;
inline constexpr std::uint8_t kKindIgnoredReply = 4;
inline constexpr std::uint8_t kHighestReaderStatus = 5;

inline constexpr std::uint16_t kCommandPoll = 1;
inline constexpr std::uint16_t kCommandAcknowledge = 2;

inline constexpr std::size_t kMaxCodeBytes = 8;

// CRC-16/KERMIT (polynomial 0x8408 reflected, initial 0, no final inversion) of bytes[first..last] inclusive;
// a last index of 0 means the last byte. Indices beyond the array are not read.
std::uint16_t FrameCrc16(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t last);

// A frame of any kind with its check value appended (low byte first).
std::vector<std::uint8_t> BuildFrame(std::uint8_t kind, std::uint16_t sequence, std::uint8_t status,
                                     std::span<const std::uint8_t> payload);

// A host request: kind 1, status 0, payload command, parameter (both 16 bits) and data.
std::vector<std::uint8_t> BuildRequestFrame(std::uint16_t sequence, std::uint16_t command, std::uint16_t parameter,
                                            std::span<const std::uint8_t> data);

// What a reply means, named after the first check that failed, or what a reply that passed carries.
enum class ReplyCheck {
    TooShort,         // fewer than 12 bytes received
    CutShort,         // the frame ends before its check value
    BadStartBytes,    // not 05 01
    BadKind,          // neither 2 nor 4
    WrongSequence,    // not the sequence number of the request just sent
    BadStatus,        // above 5
    BadCheckValue,    // the check value does not match
    IgnoredKind,      // a sound kind-4 frame, ignored by the host
    ReaderFailure,    // a sound reply whose status 1 to 5 reports a failure
    OtherRequest,     // payload too short for a command and parameter, or not those of the request
    ShortPollReply,   // a poll reply whose payload lacks the read id or chip type
    PollReply,        // valid poll reply: read id, chip type and code bytes below
    AcknowledgeReply, // valid acknowledge reply
    OtherCommand,     // valid reply to a command the host does not send
};

const char* ReplyCheckName(ReplyCheck check);

struct ReplyMeaning {
    ReplyCheck check = ReplyCheck::TooShort;
    std::uint16_t readId = 0;   // poll replies only
    std::uint16_t chipType = 0; // poll replies only
    int codeLength = 0;         // code bytes the chip type takes (CodeByteCount): 0, 4, 7 or 8
    // The tag's code bytes in the order received, 0xFF where the payload ends early; only the first codeLength
    // bytes are meaningful.
    std::array<std::uint8_t, kMaxCodeBytes> codeBytes{};
};

// Reads everything received since the request `lastFrameSent` was written. A copy of the request at the start
// (the reader's echo) is skipped; bytes after the check value are ignored.
ReplyMeaning CheckReply(std::span<const std::uint8_t> received, std::span<const std::uint8_t> lastFrameSent,
                        std::uint16_t expectedSequence, std::uint16_t requestCommand, std::uint16_t requestParameter);

} // namespace codarvine
