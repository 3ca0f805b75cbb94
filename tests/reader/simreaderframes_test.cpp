// The simulated reader's frames byte for byte: its check value, the frames it builds, and how it takes requests
// from the line.
#include "simreaderrig.h"

#include <gtest/gtest.h>

namespace codarvine::sim {
namespace {

using namespace rig;

TEST(ReaderFrames, KermitCheckValueAndFixedFrames) {
    const std::string check = "123456789";
    // 0x2189 is the standard check result of CRC-16/KERMIT for these nine digits, so this tests
    // the algorithm independently of any frame layout.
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
        // Both builders are held to the same fixed bytes, not merely to each other, so an error
        // they had in common would still be noticed.
        EXPECT_EQ(BuildFrame(c.kind, c.sequence, c.status, c.payload), c.frame);
        EXPECT_EQ(HostFrame(c.kind, c.sequence, c.status, c.payload), c.frame); // the test's own builder agrees
    }
}

TEST(ReaderFrames, TakingRequestsFromTheLine) {
    using Outcome = TakeResult::Outcome;
    Bytes badCheck = kPoll1;
    // The last byte is the high half of the check value; E7 becomes E6 while the rest of the frame
    // stays valid.
    badCheck.back() ^= 0x01;
    Bytes twoFrames = kPoll1;
    twoFrames.insert(twoFrames.end(), kPoll2.begin(), kPoll2.end());
    struct Case {
        const char* name;
        Bytes input;
        Outcome outcome;
        // How many bytes at the front of the input are finished with. It is 0 while a frame is
        // incomplete, so that its beginning is kept until the rest arrives.
        std::size_t consumed;
        const char* problem;
    };
    // Noise is dropped only as far as needed: FF 00 goes and the 05 01 after it stays as a
    // possible start, while a frame with a wrong check value is dropped whole. The length bytes 01
    // 01 mean 257, which is refused from the header, without waiting for that much payload.
    const Case cases[] = {
        {"nothing", {}, Outcome::NeedMore, 0, ""},
        {"a poll", kPoll1, Outcome::Frame, 14, ""},
        {"two frames, the first taken", twoFrames, Outcome::Frame, 14, ""},
        {"cut before its check value", Bytes(kPoll1.begin(), kPoll1.end() - 2), Outcome::NeedMore, 0, ""},
        {"start byte alone", {0x05}, Outcome::NeedMore, 0, ""},
        {"noise before the start", Hex("FF 00 05 01"), Outcome::Noise, 2, "bytes before a start byte"},
        {"wrong second byte", Hex("05 02 05 01"), Outcome::Noise, 2, "start byte not followed by 01"},
        {"changed check value", badCheck, Outcome::Noise, 14, "check value does not match"},
        {"length beyond the limit", Hex("05 01 01 01 01"), Outcome::Noise, 5,
         "payload length beyond the reader's limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TakeResult result = TakeRequest(c.input);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.consumed, c.consumed);
        EXPECT_EQ(result.problem, c.problem);
        // Both Frame rows begin with kPoll1, so one set of expectations serves them. For two
        // frames it also shows that the second has not leaked into the first.
        if (c.outcome == Outcome::Frame) {
            EXPECT_EQ(result.frame.bytes, kPoll1);
            EXPECT_EQ(result.frame.kind, 1);
            EXPECT_EQ(result.frame.sequence, 1);
            EXPECT_EQ(result.frame.payload, Hex("01 00 00 00"));
        }
    }
}

} // namespace
} // namespace codarvine::sim
