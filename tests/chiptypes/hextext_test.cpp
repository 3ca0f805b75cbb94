// Bytes as hexadecimal text: a tag's code as the fields show it, a UID as messages name it.
#include "chiptypes/hextext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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

} // namespace
} // namespace codarvine
