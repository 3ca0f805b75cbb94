/*
 * Takes request frames off the front of a byte buffer and builds frames with the same layout and
 * check value. TakeRequest leaves its input untouched: it reports an outcome and how many bytes to
 * drop, and the caller drops them before trying again. NeedMore drops nothing.
 */
#include "readerprotocol.h"

#include <algorithm>

namespace codarvine::sim {

std::uint16_t KermitCrc(const std::uint8_t* bytes, std::size_t count) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ bytes[i]);
        for (int bit = 0; bit < 8; ++bit) {
            // The low bit leaves first, and the polynomial is folded in when that bit was 1. The
            // single byte 01 gives 0x8408 after one step and 0x1189 after all eight.
            crc = (crc & 1U) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408U)
                                  : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

void AppendLittleEndian16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFFU));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint16_t LittleEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

namespace {

// Bytes up to the next place a frame could start (at least one, so the reader always makes progress).
std::size_t SkipToNextStart(const std::vector<std::uint8_t>& input) {
    // The search begins at the second byte because a start byte at the front may be the one just
    // rejected: 05 05 01 drops one byte. Without another start byte the whole input goes. The
    // input must not be empty.
    const auto next = std::find(input.begin() + 1, input.end(), kStartByte);
    return static_cast<std::size_t>(next - input.begin());
}

TakeResult Noise(const std::vector<std::uint8_t>& input, std::string problem) {
    TakeResult result;
    result.outcome = TakeResult::Outcome::Noise;
    result.consumed = SkipToNextStart(input);
    result.problem = std::move(problem);
    return result;
}

} // namespace

TakeResult TakeRequest(const std::vector<std::uint8_t>& input) {
    if (input.empty()) {
        return {};
    }
    if (input[0] != kStartByte) {
        return Noise(input, "bytes before a start byte");
    }
    if (input.size() < 2) {
        return {};
    }
    if (input[1] != kSecondByte) {
        return Noise(input, "start byte not followed by 01");
    }
    if (input.size() < 4) {
        return {};
    }
    const std::size_t payloadLength = LittleEndian16(&input[2]);
    // Checked before waiting for the rest, or a garbled length of 0xFFFF would hold the reader up
    // until 65545 bytes had come.
    if (payloadLength > kMaxRequestPayload) {
        return Noise(input, "payload length beyond the reader's limit");
    }
    const std::size_t frameLength = kFrameOverhead + payloadLength;
    if (input.size() < frameLength) {
        return {};
    }
    // Covers 7 header bytes plus the payload, leaving out the start byte. With an empty payload
    // the check value sits at index 8.
    const std::uint16_t expected = KermitCrc(&input[1], kHeaderSize - 1 + payloadLength);
    if (LittleEndian16(&input[kHeaderSize + payloadLength]) != expected) {
        // Only the bytes up to the next 05 go, not the announced length, so a good frame that
        // begins inside a damaged one is still found.
        return Noise(input, "check value does not match");
    }
    TakeResult result;
    result.outcome = TakeResult::Outcome::Frame;
    result.consumed = frameLength;
    RequestFrame& frame = result.frame;
    frame.bytes.assign(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(frameLength));
    frame.kind = input[4];
    frame.sequence = LittleEndian16(&input[5]);
    frame.status = input[7];
    frame.payload.assign(input.begin() + static_cast<std::ptrdiff_t>(kHeaderSize),
                         input.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + payloadLength));
    return result;
}

std::vector<std::uint8_t> BuildFrame(std::uint8_t kind, std::uint16_t sequence, std::uint8_t status,
                                     const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> frame{kStartByte, kSecondByte};
    AppendLittleEndian16(frame, static_cast<std::uint16_t>(payload.size()));
    frame.push_back(kind);
    AppendLittleEndian16(frame, sequence);
    frame.push_back(status);
    frame.insert(frame.end(), payload.begin(), payload.end());
    // Computed before the check value is appended, so it covers the second byte to the payload's
    // end.
    AppendLittleEndian16(frame, KermitCrc(frame.data() + 1, frame.size() - 1));
    return frame;
}

} // namespace codarvine::sim
