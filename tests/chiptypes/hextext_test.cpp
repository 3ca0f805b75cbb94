// Bytes as hexadecimal text: a tag's code as the fields show it, a UID as messages name it.
#include "chiptypes/hextext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace codarvine {
namespace {

TEST(CodeBytesToHex, TwoUpperCaseDigitsPerByteAtMostEightBytes) {
    const std::vector<std::uint8_t> bytes{0x0A, 0xBC, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    EXPECT_EQ(CodeBytesToHex(bytes, 2), "0ABC");
    EXPECT_EQ(CodeBytesToHex(bytes, 9), "0ABC010203040506");
    EXPECT_EQ(CodeBytesToHex(bytes, 0), "");
    EXPECT_EQ(CodeBytesToHex(bytes, -3), "");
}

TEST(HexText, EveryByteInTwoDigitsWithItsSeparator) {
    const std::vector<std::uint8_t> uid{0x04, 0xA1, 0xB2, 0xC3, 0x00, 0xFF, 0x5E};
    EXPECT_EQ(HexText(uid), "04A1B2C300FF5E");
    EXPECT_EQ(HexText(uid, ' '), "04 A1 B2 C3 00 FF 5E");
    EXPECT_EQ(HexText({}, ' '), "");

    // Every byte value in both letter cases, as the C library writes it.
    for (unsigned value = 0; value < 256; ++value) {
        for (const HexLetters letters : {HexLetters::Upper, HexLetters::Lower}) {
            char digits[2];
            PutHexByte(digits, static_cast<std::uint8_t>(value), letters);
            char expected[3];
            std::snprintf(expected, sizeof expected, letters == HexLetters::Upper ? "%02X" : "%02x", value);
            EXPECT_EQ(std::string(digits, 2), expected);
        }
    }
}

// The one reader of hexadecimal text for the simulator's scripts, the virtual card tool, the tests' tables and the
// list's cards read back: what HexText writes it reads back, and a lone digit or a stray character is no byte.
TEST(ParseHexBytes, PairsOfDigitsWithTheSeparatorsAllowed) {
    struct Case {
        std::string_view text;
        std::string_view separators;
        std::optional<std::vector<std::uint8_t>> bytes;
    };
    const Case cases[] = {
        {"04A1b2c3", "", std::vector<std::uint8_t>{0x04, 0xA1, 0xB2, 0xC3}},
        {"04 a1 B2", " ", std::vector<std::uint8_t>{0x04, 0xA1, 0xB2}},
        {" 04:A1 ", " :", std::vector<std::uint8_t>{0x04, 0xA1}},
        {"", "", std::vector<std::uint8_t>{}},
        {"04 A1", "", std::nullopt},
        {"04A", "", std::nullopt},
        {"0 4", " ", std::nullopt},
        {"0x04", "", std::nullopt},
        {"04xx", "", std::nullopt},
        {"G0", "", std::nullopt},
        {"-1", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(ParseHexBytes(c.text, c.separators), c.bytes);
    }
    std::vector<std::uint8_t> every(256);
    for (std::size_t i = 0; i < every.size(); ++i) {
        every[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(ParseHexBytes(HexText(every)), every);
    EXPECT_EQ(ParseHexBytes(HexText(every, ' '), " "), every);
}

} // namespace
} // namespace codarvine
