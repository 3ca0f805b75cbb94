/*
 * Builds the reader's binary frames and judges the bytes that come back. A frame is two start
 * bytes, a payload length word, a kind byte, a sequence word, a status byte, the payload and a CRC
 * word. BuildRequestFrame puts command and parameter at the head of the payload, and CheckReply
 * expects a reply to repeat both. Building and checking share the same word order and CRC range,
 * so a change to one side must be made in the other. Nothing is kept between calls; the caller
 * supplies the last frame sent and the expected sequence.
 */
#include "reader/framecodec.h"

#include "chiptypes/chipgroups.h"

#include <algorithm>

namespace codarvine {

namespace {

// Low byte first: 0x1234 is stored as 0x34, 0x12.
void appendWord(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Reads two bytes without a bounds check, so callers must have established that index + 1 is
// inside the span.
std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t index) {
    return static_cast<std::uint16_t>(bytes[index] | (bytes[index + 1] << 8));
}

} // namespace

// Bitwise CRC, lowest bit first, starting at 0 with no final inversion; both ends of the range are
// included. A `last` of 0 or beyond the data means up to the final byte. The single byte 0x01
// gives 0x1189.
std::uint16_t FrameCrc16(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t last) {
    if (bytes.empty()) {
        return 0;
    }
    if (last == 0 || last >= bytes.size()) {
        last = bytes.size() - 1;
    }
    std::uint16_t value = 0;
    for (std::size_t i = first; i <= last; ++i) {
        std::uint8_t byte = bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool low = ((value ^ byte) & 1) != 0;
            value = static_cast<std::uint16_t>(value >> 1);
            if (low) {
                value = static_cast<std::uint16_t>(value ^ 0x8408);
            }
            byte = static_cast<std::uint8_t>(byte >> 1);
        }
    }
    return value;
}

std::vector<std::uint8_t> BuildFrame(std::uint8_t kind, std::uint16_t sequence, std::uint8_t status,
                                     std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> frame;
    frame.reserve(kFrameOverhead + payload.size());
    frame.push_back(kFrameStart);
    frame.push_back(kFrameSecond);
    // The length counts the payload alone and has 16 bits, so a payload must not exceed 65535
    // bytes.
    appendWord(frame, static_cast<std::uint16_t>(payload.size()));
    frame.push_back(kind);
    appendWord(frame, sequence);
    frame.push_back(status);
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The CRC is computed before its own bytes are appended. It runs from index 1, leaving out the
    // first start byte, to the last byte of the payload, or to the status byte when the payload is
    // empty.
    appendWord(frame, FrameCrc16(frame, 1, frame.size() - 1));
    return frame;
}

std::vector<std::uint8_t> BuildRequestFrame(std::uint16_t sequence, std::uint16_t command, std::uint16_t parameter,
                                            std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> payload;
    payload.reserve(4 + data.size());
    appendWord(payload, command);
    appendWord(payload, parameter);
    payload.insert(payload.end(), data.begin(), data.end());
    return BuildFrame(kKindRequest, sequence, 0, payload);
}

const char* ReplyCheckName(ReplyCheck check) {
    switch (check) {
    case ReplyCheck::TooShort:
        return "too short";
    case ReplyCheck::CutShort:
        return "cut short";
    case ReplyCheck::BadStartBytes:
        return "bad start bytes";
    case ReplyCheck::BadKind:
        return "bad kind";
    case ReplyCheck::WrongSequence:
        return "wrong sequence";
    case ReplyCheck::BadStatus:
        return "bad status";
    case ReplyCheck::BadCheckValue:
        return "bad check value";
    case ReplyCheck::IgnoredKind:
        return "kind 4";
    case ReplyCheck::ReaderFailure:
        return "reader failure";
    case ReplyCheck::OtherRequest:
        return "other request";
    case ReplyCheck::ShortPollReply:
        return "short poll reply";
    case ReplyCheck::PollReply:
        return "poll reply";
    case ReplyCheck::AcknowledgeReply:
        return "acknowledge reply";
    case ReplyCheck::OtherCommand:
        return "other command";
    }
    return "?";
}

// The checks run in a fixed order and the first that fails names the result. Only a PollReply
// fills in the read id, chip type and code; every other verdict leaves those fields at their
// defaults.
ReplyMeaning CheckReply(std::span<const std::uint8_t> received, std::span<const std::uint8_t> lastFrameSent,
                        std::uint16_t expectedSequence, std::uint16_t requestCommand, std::uint16_t requestParameter) {
    ReplyMeaning meaning;
    auto verdict = [&meaning](ReplyCheck check) {
        meaning.check = check;
        return meaning;
    };

    if (received.size() < 12) {
        return verdict(ReplyCheck::TooShort);
    }
    std::span<const std::uint8_t> frame = received;
    // The reader may echo the request before its reply.
    if (received.size() > lastFrameSent.size() &&
        std::equal(lastFrameSent.begin(), lastFrameSent.end(), received.begin())) {
        // A buffer holding just the echo is not stripped, since the size test is strict, and is
        // judged as a frame itself. With an empty last frame nothing is removed.
        frame = received.subspan(lastFrameSent.size());
    }
    if (frame.size() < kFrameOverhead) {
        return verdict(ReplyCheck::CutShort);
    }
    // Reading the length here relies on the size check above. An incomplete frame is therefore
    // CutShort even if its start bytes are wrong too, and bytes beyond the stated length are
    // ignored.
    const std::size_t n = wordAt(frame, 2);
    if (frame.size() < kFrameOverhead + n) {
        return verdict(ReplyCheck::CutShort);
    }
    if (frame[0] != kFrameStart || frame[1] != kFrameSecond) {
        return verdict(ReplyCheck::BadStartBytes);
    }
    const std::uint8_t kind = frame[4];
    if (kind != kKindReply && kind != kKindIgnoredReply) {
        return verdict(ReplyCheck::BadKind);
    }
    if (wordAt(frame, 5) != expectedSequence) {
        return verdict(ReplyCheck::WrongSequence);
    }
    const std::uint8_t status = frame[7];
    if (status > kHighestReaderStatus) {
        return verdict(ReplyCheck::BadStatus);
    }
    // Same range as in BuildFrame: with n = 4 the CRC covers indexes 1 to 11, the last payload
    // byte being at 7 + 4.
    if (wordAt(frame, kFrameHeaderSize + n) != FrameCrc16(frame, 1, 7 + n)) {
        return verdict(ReplyCheck::BadCheckValue);
    }
    // Tested only now, so IgnoredKind means a frame with the right sequence and a matching CRC.
    if (kind != kKindReply) {
        return verdict(ReplyCheck::IgnoredKind);
    }
    if (status != 0) {
        return verdict(ReplyCheck::ReaderFailure);
    }
    const std::span<const std::uint8_t> payload = frame.subspan(kFrameHeaderSize, n);
    // The size test comes first because both words are read without bounds checks.
    if (payload.size() < 4 || wordAt(payload, 0) != requestCommand || wordAt(payload, 2) != requestParameter) {
        return verdict(ReplyCheck::OtherRequest);
    }

    if (requestCommand == kCommandAcknowledge) {
        return verdict(ReplyCheck::AcknowledgeReply);
    }
    if (requestCommand != kCommandPoll) {
        return verdict(ReplyCheck::OtherCommand);
    }
    // Command and parameter take bytes 0 to 3, read id and chip type bytes 4 to 7; the code may be
    // missing altogether.
    if (payload.size() < 8) {
        return verdict(ReplyCheck::ShortPollReply);
    }
    meaning.check = ReplyCheck::PollReply;
    meaning.readId = wordAt(payload, 4);
    meaning.chipType = wordAt(payload, 6);
    meaning.codeLength = CodeByteCount(meaning.chipType);
    for (std::size_t i = 0; i < static_cast<std::size_t>(meaning.codeLength); ++i) {
        // Code bytes the reply does not contain become 0xFF: a 10-byte payload with a code length
        // of 4 gives payload bytes 8 and 9, then 0xFF twice.
        meaning.codeBytes[i] = 8 + i < payload.size() ? payload[8 + i] : std::uint8_t{0xFF};
    }
    return meaning;
}

} // namespace codarvine
