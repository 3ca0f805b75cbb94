// The Zorva Reader's frames byte for byte: the check value, the requests the host writes, and how a reply is read
// against the request just sent. Expected bytes were worked out independently of this code.
#include "reader/framecodec.h"

#include "chiptypes/chipgroups.h"
#include "chiptypes/hextext.h"
#include "hexbytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace codarvine {
namespace {

using test::Bytes;
using test::Hex;
using test::Join;

// Copies the characters without a terminating zero, so "123456789" gives nine bytes and index 8 is
// the last, as the check value rows below count on.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The frame with byte `index` set to `value`, its check value left as it was.
Bytes Changed(Bytes frame, std::size_t index, std::uint8_t value) {
    // The frame comes in by value, so the shared constants stay as they are for the next row. at()
    // throws when a row names an index past the end, where [] would write outside the frame.
    frame.at(index) = value;
    return frame;
}

// The frame with byte `index` set to `value` and a check value that matches again.
Bytes Resealed(Bytes frame, std::size_t index, std::uint8_t value) {
    frame.at(index) = value;
    // The check value covers index 1 up to the byte before the check value itself; the start byte
    // at 0 stays outside. For the 22-byte tag reply that is 1 to 19, with the result going to 20
    // and 21. The frame must be longer than 3 bytes: at 3 the last index would be 0, which
    // FrameCrc16 takes as the end of the frame.
    const std::uint16_t crc = FrameCrc16(frame, 1, frame.size() - 3);
    // Low byte first, as on the wire: 0xE7DC is stored as DC E7.
    frame[frame.size() - 2] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[frame.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
    return frame;
}

Bytes Cut(Bytes frame, std::size_t size) {
    // Meant for shortening: a size above the frame's own would pad it with zeros instead of
    // cutting it.
    frame.resize(size);
    return frame;
}

// ---- check value ----------------------------------------------------------------------------------------------

TEST(FrameCrc16, KermitCatalogueAndIndexRange) {
    struct Row {
        const char* what;
        Bytes bytes;
        std::size_t first;
        // Inclusive, with 0 standing for the last byte of the array.
        std::size_t last;
        std::uint16_t expected;
    };
    // The index rows wrap the catalogue text in '#' bytes that must not count: with first 1 the
    // leading '#' is skipped, with last 8 the three trailing ones are, and both still give 0x2189.
    // The sum starts at zero, so a lone zero byte leaves it at zero. An empty array must give 0
    // too, although it has no last byte to fall back on.
    const Row rows[] = {
        {"catalogue check value", Text("123456789"), 0, 8, 0x2189},
        {"last 0 means the last byte", Text("123456789"), 0, 0, 0x2189},
        {"starts at first", Text("#123456789"), 1, 0, 0x2189},
        {"stops at last", Text("123456789###"), 0, 8, 0x2189},
        {"one byte", Hex("01"), 0, 0, 0x1189},
        {"zero byte", Hex("00"), 0, 0, 0x0000},
        {"first poll from index 1", Hex("05 01 04 00 01 01 00 00 01 00 00 00"), 1, 0, 0xE7DC},
        {"empty", Bytes{}, 0, 0, 0x0000},
        {"last beyond the end is the last byte", Text("123456789"), 0, 40, 0x2189},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FrameCrc16(row.bytes, row.first, row.last), row.expected);
    }
}

// ---- requests -------------------------------------------------------------------------------------------------

TEST(RequestFrame, ExactBytes) {
    struct Row {
        const char* what;
        std::uint16_t sequence;
        std::uint16_t command;
        std::uint16_t parameter;
        Bytes data;
        Bytes expected;
    };
    // In the acknowledge of read 42 the length field is 06 00: two bytes of command, two of
    // parameter and the two data bytes 2A 00. The start bytes, length, kind, sequence, status and
    // check value are not counted. The rows with 65535, 0x1234 and BEEF have bytes that show a
    // swapped order or a value cut to eight bits.
    const Row rows[] = {
        {"first poll", 1, kCommandPoll, 0, {}, Hex("05 01 04 00 01 01 00 00 01 00 00 00 DC E7")},
        {"acknowledge of read 42",
         2,
         kCommandAcknowledge,
         0,
         {0x2A, 0x00},
         Hex("05 01 06 00 01 02 00 00 02 00 00 00 2A 00 A8 63")},
        {"poll 65535", 65535, kCommandPoll, 0, {}, Hex("05 01 04 00 01 FF FF 00 01 00 00 00 86 0B")},
        {"acknowledge 0 of read BEEF",
         0,
         kCommandAcknowledge,
         0,
         {0xEF, 0xBE},
         Hex("05 01 06 00 01 00 00 00 02 00 00 00 EF BE B5 10")},
        {"parameter low byte first",
         0x1234,
         kCommandPoll,
         0x1234,
         {},
         Hex("05 01 04 00 01 34 12 00 01 00 34 12 82 69")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(BuildRequestFrame(row.sequence, row.command, row.parameter, row.data), row.expected);
    }
}

TEST(RequestFrame, BuiltFramesReadBack) {
    // A fixed seed gives the same 500 frames on each run, so a failure can be repeated. The values
    // are drawn in order, and an extra draw would change the frames that follow it.
    std::mt19937 rng(2189);
    for (int i = 0; i < 500; ++i) {
        const auto sequence = static_cast<std::uint16_t>(rng());
        const auto command = static_cast<std::uint16_t>(rng());
        const auto parameter = static_cast<std::uint16_t>(rng());
        // From 0 to 39 bytes, so frames without data come up as well.
        Bytes data(rng() % 40);
        for (std::uint8_t& byte : data) {
            byte = static_cast<std::uint8_t>(rng());
        }
        const Bytes frame = BuildRequestFrame(sequence, command, parameter, data);
        SCOPED_TRACE(::testing::Message() << "sequence " << sequence << ", data " << data.size());
        // Twelve bytes come before the data and two check bytes after it: with 2 data bytes the
        // frame has 16 bytes and its length field reads 6. This is an ASSERT because the fixed
        // indexes below would otherwise read outside a short frame.
        ASSERT_EQ(frame.size(), 14 + data.size());
        EXPECT_EQ(frame[0], 0x05);
        EXPECT_EQ(frame[1], 0x01);
        EXPECT_EQ(frame[2] | (frame[3] << 8), 4 + data.size());
        EXPECT_EQ(frame[4], 1);
        EXPECT_EQ(frame[5] | (frame[6] << 8), sequence);
        EXPECT_EQ(frame[7], 0);
        EXPECT_EQ(frame[8] | (frame[9] << 8), command);
        EXPECT_EQ(frame[10] | (frame[11] << 8), parameter);
        EXPECT_EQ(Bytes(frame.begin() + 12, frame.end() - 2), data);
        EXPECT_EQ(frame[frame.size() - 2] | (frame[frame.size() - 1] << 8), FrameCrc16(frame, 1, frame.size() - 3));
    }
}

// ---- replies --------------------------------------------------------------------------------------------------

const Bytes kFirstPoll = Hex("05 01 04 00 01 01 00 00 01 00 00 00 DC E7");
// Read id 7, chip type 2, code 04 A1 B2 C3, answering the first poll.
const Bytes kTagReply = Hex("05 01 0C 00 02 01 00 00 01 00 00 00 07 00 02 00 04 A1 B2 C3 11 00");

// Takes the first codeLength bytes of the code; for chip types without a code the tables expect an
// empty text.
std::string CodeOf(const ReplyMeaning& meaning) {
    return CodeBytesToHex(std::vector<std::uint8_t>(meaning.codeBytes.begin(), meaning.codeBytes.end()),
                          meaning.codeLength);
}

TEST(CheckReply, AnswerToTheFirstPoll) {
    struct Row {
        const char* what;
        Bytes received;
        ReplyCheck expected;
    };
    // Together the rows fix the order of the checks: total length, length of the frame, start
    // bytes, kind, sequence, known status, check value, and then what the frame says. Changed
    // leaves a wrong check value behind, so a row that still reports BadKind or BadStatus shows
    // that this check comes before the check value. Status 1 goes the other way: unsealed it is
    // BadCheckValue, resealed it is ReaderFailure. The 14-byte echo with 5 bytes of reply makes
    // 19, past the minimum of 12, hence CutShort and not TooShort.
    const Row rows[] = {
        {"the reply", kTagReply, ReplyCheck::PollReply},
        {"echo of the poll first", Join(kFirstPoll, kTagReply), ReplyCheck::PollReply},
        {"bytes after the check value", Join(kTagReply, Hex("FF 00 05")), ReplyCheck::PollReply},
        // Each single fault is dropped, by the first check in order that sees it.
        {"fewer than 12 bytes", Cut(kTagReply, 11), ReplyCheck::TooShort},
        {"cut short before the check value", Cut(kTagReply, 20), ReplyCheck::CutShort},
        {"cut short in the check value", Cut(kTagReply, 21), ReplyCheck::CutShort},
        {"echo and part of the reply", Join(kFirstPoll, Cut(kTagReply, 5)), ReplyCheck::CutShort},
        {"the echo alone", kFirstPoll, ReplyCheck::BadKind},
        {"another start byte", Changed(kTagReply, 0, 0x06), ReplyCheck::BadStartBytes},
        {"another second byte", Resealed(kTagReply, 1, 0x02), ReplyCheck::BadStartBytes},
        {"kind 1", Changed(kTagReply, 4, 1), ReplyCheck::BadKind},
        {"kind 1 resealed", Resealed(kTagReply, 4, 1), ReplyCheck::BadKind},
        {"kind 3 resealed", Resealed(kTagReply, 4, 3), ReplyCheck::BadKind},
        {"another sequence number", Changed(kTagReply, 5, 0x02), ReplyCheck::WrongSequence},
        {"another sequence number resealed", Resealed(kTagReply, 6, 0x01), ReplyCheck::WrongSequence},
        {"status 1", Changed(kTagReply, 7, 1), ReplyCheck::BadCheckValue},
        {"status 1 resealed", Resealed(kTagReply, 7, 1), ReplyCheck::ReaderFailure},
        {"status 5 resealed", Resealed(kTagReply, 7, 5), ReplyCheck::ReaderFailure},
        {"status 6 resealed", Resealed(kTagReply, 7, 6), ReplyCheck::BadStatus},
        {"another check value", Changed(kTagReply, 21, 0x01), ReplyCheck::BadCheckValue},
        {"a changed code byte", Changed(kTagReply, 17, 0xA2), ReplyCheck::BadCheckValue},
        {"kind 4", Resealed(kTagReply, 4, 4), ReplyCheck::IgnoredKind},
        {"kind 4 with status 3", Resealed(Resealed(kTagReply, 4, 4), 7, 3), ReplyCheck::IgnoredKind},
        {"kind 4 with status 7", Resealed(Resealed(kTagReply, 4, 4), 7, 7), ReplyCheck::BadStatus},
        {"command 2", Resealed(kTagReply, 8, 2), ReplyCheck::OtherRequest},
        {"parameter 1", Resealed(kTagReply, 10, 1), ReplyCheck::OtherRequest},
        // Order of the checks when two faults meet.
        {"cut short and bad start", Changed(Cut(kTagReply, 20), 0, 0x06), ReplyCheck::CutShort},
        {"bad start and kind 1", Changed(Changed(kTagReply, 0, 0x06), 4, 1), ReplyCheck::BadStartBytes},
        {"kind 1 and another sequence", Changed(Changed(kTagReply, 4, 1), 5, 9), ReplyCheck::BadKind},
        {"another sequence and status 6", Changed(Changed(kTagReply, 5, 9), 7, 6), ReplyCheck::WrongSequence},
        {"status 6 and a bad check value", Changed(kTagReply, 7, 6), ReplyCheck::BadStatus},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The frame sent is passed along so that an echo of it in front of the reply can be
        // skipped. An echo with nothing behind it is read as a frame itself and fails on its kind,
        // 1.
        const ReplyMeaning meaning = CheckReply(row.received, kFirstPoll, 1, kCommandPoll, 0);
        // The names are compared, not the values, so that a failure prints a readable word. This
        // works as long as no two results share a name.
        EXPECT_STREQ(ReplyCheckName(meaning.check), ReplyCheckName(row.expected));
        // The other rows expect no particular field values, since their frames are dropped.
        if (row.expected == ReplyCheck::PollReply) {
            EXPECT_EQ(meaning.readId, 7);
            EXPECT_EQ(meaning.chipType, 2);
            EXPECT_EQ(CodeOf(meaning), "04A1B2C3");
        }
    }
}

TEST(CheckReply, PollReplyPayloads) {
    struct Row {
        const char* what;
        Bytes payload;
        ReplyCheck expected;
        std::uint16_t chipType;
        const char* code;
    };
    // The chip type settles how many code bytes are taken. Type 3 takes seven: two arrive, A1 B2,
    // and five FF fill the rest. Type 2 takes four, so D4 E5 is left out. Types without a code
    // still give a PollReply, with an empty code. Type 256 arrives as 00 01 and would look like
    // type 0 if its high byte were ignored. A payload of 7 bytes is one short of holding the chip
    // type, and below 4 bytes there is no whole command and parameter to match with the request.
    const Row rows[] = {
        {"chip type 3 with two code bytes", Hex("01 00 00 00 05 00 03 00 A1 B2"), ReplyCheck::PollReply, 3,
         "A1B2FFFFFFFFFF"},
        {"chip type 13 with eight code bytes", Hex("01 00 00 00 05 00 0D 00 01 A2 B3 C4 D5 E6 F7 08"),
         ReplyCheck::PollReply, 13, "01A2B3C4D5E6F708"},
        {"chip type 2 with extra bytes", Hex("01 00 00 00 05 00 02 00 04 A1 B2 C3 D4 E5"), ReplyCheck::PollReply, 2,
         "04A1B2C3"},
        {"chip type 1 with no code bytes", Hex("01 00 00 00 05 00 01 00"), ReplyCheck::PollReply, 1,
         "FFFFFFFFFFFFFFFF"},
        {"chip type 0", Hex("01 00 00 00 05 00 00 00"), ReplyCheck::PollReply, 0, ""},
        {"chip type 11", Hex("01 00 00 00 05 00 0B 00 01 02 03 04 05 06 07 08"), ReplyCheck::PollReply, 11, ""},
        {"chip type 29", Hex("01 00 00 00 05 00 1D 00 01 02 03 04"), ReplyCheck::PollReply, 29, ""},
        {"chip type 48", Hex("01 00 00 00 05 00 30 00 01 02 03 04"), ReplyCheck::PollReply, 48, ""},
        {"chip type 49", Hex("01 00 00 00 05 00 31 00 01 02 03 04"), ReplyCheck::PollReply, 49, ""},
        {"chip type 56", Hex("01 00 00 00 05 00 38 00 01 02 03 04"), ReplyCheck::PollReply, 56, ""},
        {"chip type 256", Hex("01 00 00 00 05 00 00 01 01 02 03 04"), ReplyCheck::PollReply, 256, ""},
        {"no chip type", Hex("01 00 00 00 05 00 02"), ReplyCheck::ShortPollReply, 0, ""},
        {"command and parameter only", Hex("01 00 00 00"), ReplyCheck::ShortPollReply, 0, ""},
        {"no parameter", Hex("01 00 00"), ReplyCheck::OtherRequest, 0, ""},
        {"empty payload", Bytes{}, ReplyCheck::OtherRequest, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Bytes received = BuildFrame(kKindReply, 1, 0, row.payload);
        // The empty payload is the one row that needs this: its frame has 8 + 0 + 2 = 10 bytes,
        // while a payload of 3 bytes already gives 13.
        if (received.size() < 12) {
            received.resize(12, 0x00); // trailing bytes, so that the length check passes
        }
        const ReplyMeaning meaning = CheckReply(received, kFirstPoll, 1, kCommandPoll, 0);
        EXPECT_STREQ(ReplyCheckName(meaning.check), ReplyCheckName(row.expected));
        // Compared for the dropped replies too: chip type and code must stay at 0 and empty, even
        // in the row where half a chip type arrived.
        EXPECT_EQ(meaning.chipType, row.chipType);
        EXPECT_EQ(CodeOf(meaning), row.code);
    }
}

TEST(CheckReply, AcknowledgeAndSequenceNumbers) {
    const Bytes ack2 = Hex("05 01 06 00 01 02 00 00 02 00 00 00 2A 00 A8 63");
    // Command 2 and parameter 0, with nothing behind them: an acknowledge reply carries no read
    // id.
    const Bytes ackPayload = Hex("02 00 00 00");
    struct Row {
        const char* what;
        Bytes received;
        Bytes sent;
        // The sequence expected in the reply. It need not match the one inside `sent`: the rows
        // for 0 and 65535 pass ack2, whose own number is 2, and are still accepted.
        std::uint16_t sequence;
        std::uint16_t command;
        ReplyCheck expected;
    };
    // Where a poll and an acknowledge are crossed, the sequence numbers are made to agree, so that
    // the command decides the result. Command 3 matches its request in full but is neither a poll
    // nor an acknowledge, hence OtherCommand and not OtherRequest.
    const Row rows[] = {
        {"acknowledge reply", BuildFrame(kKindReply, 2, 0, ackPayload), ack2, 2, kCommandAcknowledge,
         ReplyCheck::AcknowledgeReply},
        {"acknowledge reply after the echo", Join(ack2, BuildFrame(kKindReply, 2, 0, ackPayload)), ack2, 2,
         kCommandAcknowledge, ReplyCheck::AcknowledgeReply},
        {"poll reply to an acknowledge", kTagReply, ack2, 1, kCommandAcknowledge, ReplyCheck::OtherRequest},
        {"acknowledge reply to a poll", BuildFrame(kKindReply, 1, 0, ackPayload), kFirstPoll, 1, kCommandPoll,
         ReplyCheck::OtherRequest},
        {"sequence 0 after the wrap", BuildFrame(kKindReply, 0, 0, ackPayload), ack2, 0, kCommandAcknowledge,
         ReplyCheck::AcknowledgeReply},
        {"sequence 65535", BuildFrame(kKindReply, 65535, 0, ackPayload), ack2, 65535, kCommandAcknowledge,
         ReplyCheck::AcknowledgeReply},
        {"the previous request's sequence", BuildFrame(kKindReply, 1, 0, ackPayload), ack2, 2, kCommandAcknowledge,
         ReplyCheck::WrongSequence},
        {"command 3", BuildFrame(kKindReply, 3, 0, Hex("03 00 00 00")), ack2, 3, 3, ReplyCheck::OtherCommand},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ReplyMeaning meaning = CheckReply(row.received, row.sent, row.sequence, row.command, 0);
        EXPECT_STREQ(ReplyCheckName(meaning.check), ReplyCheckName(row.expected));
    }
}

// Any poll reply, built and then read back, gives what was put in; any single changed byte of it is dropped.
TEST(CheckReply, BuiltRepliesReadBack) {
    std::mt19937 rng(0x8408);
    for (int i = 0; i < 400; ++i) {
        const auto sequence = static_cast<std::uint16_t>(rng());
        const auto readId = static_cast<std::uint16_t>(rng());
        // Below 60, so the high byte is zero, as the payload below writes it. The range holds chip
        // types with and without a code.
        const auto chipType = static_cast<std::uint16_t>(rng() % 60);
        // From 0 to 9 bytes, drawn apart from the chip type, so codes come out too short, exact
        // and too long for it.
        Bytes code(rng() % 10);
        for (std::uint8_t& byte : code) {
            byte = static_cast<std::uint8_t>(rng());
        }
        // Built byte by byte: g++ 12 at -O2 misreads an insert after a braced list as out of bounds.
        Bytes payload;
        payload.reserve(8 + code.size());
        for (std::uint8_t b : {std::uint8_t{0x01}, std::uint8_t{0x00}, std::uint8_t{0x00}, std::uint8_t{0x00},
                               static_cast<std::uint8_t>(readId & 0xFF), static_cast<std::uint8_t>(readId >> 8),
                               static_cast<std::uint8_t>(chipType & 0xFF), std::uint8_t{0x00}}) {
            payload.push_back(b);
        }
        for (std::uint8_t b : code) {
            payload.push_back(b);
        }
        const Bytes reply = BuildFrame(kKindReply, sequence, 0, payload);
        const Bytes sent = BuildRequestFrame(sequence, kCommandPoll, 0, {});
        const bool echo = rng() % 2 == 0;
        const Bytes prefix = echo ? sent : Bytes{};
        // Up to three stray bytes follow the reply, and half of the time, on average, the echo
        // goes before it; neither may change the result. The parentheses matter: they ask for a
        // count of 0x5A bytes, where braces would list two values.
        const Bytes received = Join(Join(prefix, reply), Bytes(rng() % 4, 0x5A));
        SCOPED_TRACE(::testing::Message() << "sequence " << sequence << ", chip type " << chipType << ", "
                                          << code.size() << " code bytes, echo " << echo);

        const ReplyMeaning meaning = CheckReply(received, sent, sequence, kCommandPoll, 0);
        ASSERT_EQ(meaning.check, ReplyCheck::PollReply);
        EXPECT_EQ(meaning.readId, readId);
        EXPECT_EQ(meaning.chipType, chipType);
        const int length = CodeByteCount(chipType);
        // An ASSERT, because the loop below uses this length to index codeBytes.
        ASSERT_EQ(meaning.codeLength, length);
        for (std::size_t b = 0; b < static_cast<std::size_t>(length); ++b) {
            EXPECT_EQ(meaning.codeBytes[b], b < code.size() ? code[b] : 0xFF) << "code byte " << b;
        }

        // Bytes 2 and 3 give the length and may move the check value anywhere, so they are left out.
        for (std::size_t at = 0; at < reply.size(); ++at) {
            if (at == 2 || at == 3) {
                continue;
            }
            Bytes changed = reply;
            // The XOR value lies between 1 and 255, never 0, so the byte really changes. A 16-bit
            // CRC notices any change confined to one byte, and byte 0, which it does not cover, is
            // caught by the check of the start bytes.
            changed[at] = static_cast<std::uint8_t>(changed[at] ^ (1 + rng() % 255));
            const ReplyCheck check = CheckReply(Join(prefix, changed), sent, sequence, kCommandPoll, 0).check;
            // Which check drops the frame is left open here, since that depends on the byte that
            // changed; the table for the first poll settles it case by case.
            ASSERT_NE(check, ReplyCheck::PollReply) << "byte " << at << " changed";
        }
    }
}

} // namespace
} // namespace codarvine
