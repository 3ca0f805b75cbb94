// Raw Wiegand frames: hand-worked frames, every single-bit error of a good frame caught, and random data bits
// framed and read back.
#include "conversion/wiegandframe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace codarvine {
namespace {

struct FrameRow {
    WiegandWidth width;
    std::uint32_t dataBits;
    const char* frame;
};

// Worked by hand: facility 123 card 4567 is 1 01111011 0001000111010111 0. Facility 0 card 1 shows the leading
// zeros kept and the trailing odd parity 0; all ones shows both parities at their other value.
const FrameRow kFrames[] = {
    {WiegandWidth::W26, (123U << 16) | 4567U, "2F623AE"},
    {WiegandWidth::W26, 1, "0000002"},
    {WiegandWidth::W26, 0, "0000001"},
    {WiegandWidth::W26, 0xFFFFFF, "1FFFFFF"},
    {WiegandWidth::W34, (123U << 16) | 4567U, "000F623AF"},
    {WiegandWidth::W34, 0xFFFFFFFF, "1FFFFFFFF"},
    {WiegandWidth::W34, 0x00010000, "200020001"},
};

TEST(WiegandFrame, EncodesHandWorkedFramesAndReadsThemBack) {
    for (const FrameRow& row : kFrames) {
        SCOPED_TRACE(row.frame);
        EXPECT_EQ(EncodeWiegandFrame(row.width, row.dataBits), row.frame);
        const WiegandFrameReading reading = DecodeWiegandFrame(row.width, row.frame);
        EXPECT_EQ(reading.fault, WiegandFrameFault::None) << reading.message;
        EXPECT_EQ(reading.dataBits, row.dataBits);
    }
}

TEST(WiegandFrame, ReadsBinaryAndPrefixedHex) {
    EXPECT_EQ(DecodeWiegandFrame(WiegandWidth::W26, "0b1 01111011 0001000111010111 0").dataBits, (123U << 16) | 4567U);
    EXPECT_EQ(DecodeWiegandFrame(WiegandWidth::W26, "0x2f623ae").dataBits, (123U << 16) | 4567U);
    EXPECT_EQ(DecodeWiegandFrame(WiegandWidth::W26, "2").dataBits, 1U); // leading zeros left out
}

TEST(WiegandFrame, RefusesFramesThatAreNotWhole) {
    struct Row {
        WiegandWidth width;
        const char* text;
        WiegandFrameFault fault;
    };
    const Row rows[] = {
        {WiegandWidth::W26, "", WiegandFrameFault::NoDigits},
        {WiegandWidth::W26, "0x", WiegandFrameFault::NoDigits},
        {WiegandWidth::W26, "0b", WiegandFrameFault::NoDigits},
        {WiegandWidth::W26, "2F623AG", WiegandFrameFault::NotDigits},
        {WiegandWidth::W26, "0b1012", WiegandFrameFault::LeadingParity}, // hexadecimal 0B1012
        {WiegandWidth::W26, "0b10", WiegandFrameFault::WrongBitCount},   // binary, never the hex frame B10
        {WiegandWidth::W26, "4000000", WiegandFrameFault::TooManyBits},  // bit 26 set
        {WiegandWidth::W26, "0002F623AE", WiegandFrameFault::None},      // zeros in front are no bits
        {WiegandWidth::W34, "400000000", WiegandFrameFault::TooManyBits},
        {WiegandWidth::W26, "0b101111011000100011101011100", WiegandFrameFault::TooManyBits},
        {WiegandWidth::W26, "0b1011110110001000111010111", WiegandFrameFault::WrongBitCount}, // one bit lost
        {WiegandWidth::W26, "0F623AE", WiegandFrameFault::LeadingParity},
        {WiegandWidth::W26, "2F623AF", WiegandFrameFault::TrailingParity},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const WiegandFrameReading reading = DecodeWiegandFrame(row.width, row.text);
        EXPECT_EQ(reading.fault, row.fault);
        EXPECT_EQ(reading.dataBits.has_value(), row.fault == WiegandFrameFault::None);
        EXPECT_EQ(reading.message.empty(), row.fault == WiegandFrameFault::None) << reading.message;
    }
}

// A user's frame must be whole: a hexadecimal frame that lost a digit is refused before its parities are read (the
// six digits 2F623A would pass them), while zeros written in front and binary text go on to the parity checks.
TEST(WiegandFrame, AFrameGivenWholeHasEveryDigit) {
    struct Row {
        WiegandWidth width;
        const char* text;
        WiegandFrameFault fault;
    };
    const Row rows[] = {
        {WiegandWidth::W26, "2F623AE", WiegandFrameFault::None},
        {WiegandWidth::W26, "0x2F623AE", WiegandFrameFault::None},
        {WiegandWidth::W26, "0000002", WiegandFrameFault::None},
        {WiegandWidth::W26, "00002F623AE", WiegandFrameFault::None},
        {WiegandWidth::W26, "2F623A", WiegandFrameFault::ShortFrame},
        {WiegandWidth::W26, "2", WiegandFrameFault::ShortFrame},
        {WiegandWidth::W26, "0x2F623A", WiegandFrameFault::ShortFrame},
        {WiegandWidth::W34, "000F623AF", WiegandFrameFault::None},
        {WiegandWidth::W34, "F623AF", WiegandFrameFault::ShortFrame},
        {WiegandWidth::W26, "0b1 01111011 0001000111010111 0", WiegandFrameFault::None},
        // A W34 frame of 0B and binary digits only reads as binary: refused, never misread; 0x in front reads it.
        {WiegandWidth::W34, "0B0101000", WiegandFrameFault::WrongBitCount},
        {WiegandWidth::W34, "0x0B0101000", WiegandFrameFault::None},
        {WiegandWidth::W26, "2F62G", WiegandFrameFault::NotDigits},
        {WiegandWidth::W26, "", WiegandFrameFault::NoDigits},
        {WiegandWidth::W26, "2F623AF", WiegandFrameFault::TrailingParity},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const WiegandFrameReading reading = DecodeWholeWiegandFrame(row.width, row.text);
        EXPECT_EQ(reading.fault, row.fault) << reading.message;
        EXPECT_EQ(reading.dataBits.has_value(), row.fault == WiegandFrameFault::None);
    }
    EXPECT_EQ(DecodeWholeWiegandFrame(WiegandWidth::W26, "2F623A").message,
              "6 hexadecimal digits: a W26 frame has 7 (leading zeros included), a digit may be missing");
}

// A row's W26 / W34 column from the code text as EditHex shows it: the last 6 / 8 digits are the data bits; a frame
// digit an unknown code digit reaches is x, a parity over an unknown digit too, and no known data digit at all gives
// an empty column, as the Wiegand boxes are empty then.
TEST(WiegandFrame, ColumnOfACodeText) {
    struct Row {
        WiegandWidth width;
        const char* code;
        const char* column;
    };
    const Row rows[] = {
        {WiegandWidth::W26, "00007B11D7", "2F623AE"}, // facility 123, card 4567
        {WiegandWidth::W34, "00007B11D7", "000F623AF"},
        {WiegandWidth::W26, "FF80032992A63E30", "14C7C60"}, // only the last 24 bits, A63E30
        {WiegandWidth::W34, "12345678", "22468ACF1"},
        // 345 known, the card's last 12 bits not: 1 001101000101 xxxxxxxxxxxx x
        {WiegandWidth::W26, "12345xxx", "268xxxx"},
        {WiegandWidth::W34, "12345xxx", "22468xxxx"},
        {WiegandWidth::W26, "xxx45678", "xx8ACF1"},
        {WiegandWidth::W26, "xxxxxxxx", ""},
        {WiegandWidth::W34, "", ""},
        {WiegandWidth::W26, "ABC", "xxxx578"}, // shorter than the data: the digits in front unknown
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(WiegandFrameOfCode(row.width, row.code), row.column);
    }
}

TEST(WiegandFrame, NamesAndPairs) {
    EXPECT_EQ(WiegandFrameName(WiegandWidth::W26), "W26");
    EXPECT_EQ(WiegandFrameByName("w34"), WiegandWidth::W34);
    EXPECT_EQ(WiegandFrameByName("W24"), std::nullopt);
    EXPECT_EQ(WiegandFrameByName("WEG24A"), std::nullopt);
    EXPECT_EQ(WiegandPairText((123U << 16) | 4567U), "123,4567");
    EXPECT_EQ(WiegandPairText(0xFFFFFFFFU), "65535,65535");
}

std::string BinaryText(std::uint64_t frame, int bits) {
    std::string text = "0b";
    for (int i = bits - 1; i >= 0; --i) {
        text.push_back(((frame >> i) & 1U) != 0 ? '1' : '0');
    }
    return text;
}

TEST(WiegandFrame, RandomDataBitsGoThereAndBackAndEverySingleBitFlipIsCaught) {
    std::mt19937 random(26034);
    for (const WiegandWidth width : {WiegandWidth::W26, WiegandWidth::W34}) {
        const int bits = static_cast<int>(width);
        const std::uint32_t mask = width == WiegandWidth::W26 ? 0xFFFFFFU : 0xFFFFFFFFU;
        for (int round = 0; round < 200; ++round) {
            const std::uint32_t data = static_cast<std::uint32_t>(random()) & mask;
            SCOPED_TRACE(std::to_string(bits) + " bits, data " + std::to_string(data));
            const std::string frame = EncodeWiegandFrame(width, data);
            ASSERT_EQ(frame.size(), width == WiegandWidth::W26 ? 7U : 9U);
            ASSERT_EQ(DecodeWiegandFrame(width, frame).dataBits, data);
            const std::uint64_t frameBits = WiegandFrameBits(width, data);
            ASSERT_EQ(DecodeWiegandFrame(width, BinaryText(frameBits, bits)).dataBits, data);
            for (int flip = 0; flip < bits; ++flip) {
                const std::uint64_t flipped = frameBits ^ (std::uint64_t{1} << flip);
                const WiegandFrameReading reading = DecodeWiegandFrame(width, BinaryText(flipped, bits));
                ASSERT_FALSE(reading.dataBits.has_value()) << "bit " << flip << " flipped went unseen";
                // A flip in the upper half or of the leading bit is the leading parity's, the rest the trailing's.
                const bool upper = flip > bits / 2 - 1;
                ASSERT_EQ(reading.fault, upper ? WiegandFrameFault::LeadingParity : WiegandFrameFault::TrailingParity);
            }
        }
    }
}

} // namespace
} // namespace codarvine
