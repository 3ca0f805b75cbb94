// The frames of a 125 kHz UART module: a frame checked byte by byte against a table, and a stream of frames, noise
// and faults cut into chunks at every place a port could deliver them.
#include "reader/serial125khzframes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace codarvine {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bytes Ascii(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

TEST(Serial125kHzFrames, BuildsTheModulesFrameByteForByte) {
    // 1A ^ 00 ^ 2B ^ 3C ^ 4D = 40.
    const Bytes expected{0x02, '1', 'A', '0', '0', '2', 'B', '3', 'C', '4', 'D', '4', '0', 0x03};
    EXPECT_EQ(BuildSerial125kHzFrame("1A002B3C4D"), expected);
    EXPECT_EQ(BuildSerial125kHzFrame("1a002b3c4d", true),
              (Bytes{0x02, '1', 'A', '0', '0', '2', 'B', '3', 'C', '4', 'D', '4', '0', '\r', '\n', 0x03}));
    EXPECT_TRUE(BuildSerial125kHzFrame("1A002B3C4").empty());
    EXPECT_TRUE(BuildSerial125kHzFrame("1A002B3C4G").empty());
}

struct Outcome {
    std::vector<std::string> codes;
    Serial125kHzDecoder::Counts counts;
};

Outcome DecodeInChunks(const Bytes& stream, const std::vector<std::size_t>& cuts) {
    Serial125kHzDecoder decoder;
    Outcome outcome;
    std::size_t from = 0;
    std::vector<std::size_t> ends = cuts;
    ends.push_back(stream.size());
    for (const std::size_t to : ends) {
        const std::vector<std::string> codes = decoder.feed(std::span(stream).subspan(from, to - from));
        outcome.codes.insert(outcome.codes.end(), codes.begin(), codes.end());
        from = to;
    }
    outcome.counts = decoder.counts();
    return outcome;
}

void ExpectOutcome(const Outcome& outcome, const std::vector<std::string>& codes, std::size_t stray,
                   std::size_t badChecksums, std::size_t badFrames) {
    EXPECT_EQ(outcome.codes, codes);
    EXPECT_EQ(outcome.counts.strayBytes, stray);
    EXPECT_EQ(outcome.counts.badChecksums, badChecksums);
    EXPECT_EQ(outcome.counts.badFrames, badFrames);
}

TEST(Serial125kHzFrames, FindsEachFrameWhereverTheStreamIsCut) {
    Bytes badChecksum = BuildSerial125kHzFrame("0400A1B2C3");
    badChecksum[12] = badChecksum[12] == '0' ? '1' : '0';
    Bytes badDigit = BuildSerial125kHzFrame("0400A1B2C3");
    badDigit[3] = 'G';
    Bytes cutShort = BuildSerial125kHzFrame("0011223344");
    cutShort.resize(cutShort.size() - 5);
    const Bytes stream = Concat({
        Ascii("\r\nRDM\xFF"),                       // 6 bytes of noise before the first frame
        BuildSerial125kHzFrame("1A002B3C4D"),       //
        BuildSerial125kHzFrame("1A002B3C4D"),       // the tag still lies on the module
        {0x00, 0x7F},                               // 2 bytes of noise between frames
        badChecksum,                                //
        BuildSerial125kHzFrame("0400A1B2C3", true), // a module that ends its reads with CR LF
        badDigit,                                   //
        cutShort,                                   // cut by the next frame's STX
        BuildSerial125kHzFrame("FFFFFFFFFF"),       //
        Ascii("\x02"
              "0123456789ABCDEF\x03"),        // longer than any frame
        BuildSerial125kHzFrame("0000000000"), //
    });
    const std::vector<std::string> codes{"1A002B3C4D", "1A002B3C4D", "0400A1B2C3", "FFFFFFFFFF", "0000000000"};
    {
        SCOPED_TRACE("whole");
        ExpectOutcome(DecodeInChunks(stream, {}), codes, 8, 1, 3);
    }
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        ExpectOutcome(DecodeInChunks(stream, {cut}), codes, 8, 1, 3);
    }
    std::vector<std::size_t> everyByte;
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        everyByte.push_back(cut);
    }
    SCOPED_TRACE("byte by byte");
    ExpectOutcome(DecodeInChunks(stream, everyByte), codes, 8, 1, 3);
}

TEST(Serial125kHzFrames, EveryBuiltFrameIsReadBackAndEveryChangedDigitRefused) {
    std::mt19937 random(125);
    for (int round = 0; round < 200; ++round) {
        std::string code;
        for (int i = 0; i < 10; ++i) {
            code.push_back("0123456789ABCDEF"[random() % 16]);
        }
        SCOPED_TRACE(code);
        const Bytes frame = BuildSerial125kHzFrame(code, round % 2 == 0);
        Serial125kHzDecoder decoder;
        ASSERT_EQ(decoder.feed(frame), std::vector<std::string>{code});
        // One changed digit among the code and checksum digits: the XOR of the bytes no longer matches.
        for (std::size_t at = 1; at <= 12; ++at) {
            Bytes changed = frame;
            changed[at] = changed[at] == 'A' ? 'B' : 'A';
            Serial125kHzDecoder other;
            ASSERT_TRUE(other.feed(changed).empty()) << "digit " << at;
            ASSERT_EQ(other.counts().badChecksums, 1U);
        }
    }
}

} // namespace
} // namespace codarvine
