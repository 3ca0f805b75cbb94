// Bytes as hexadecimal text, as the fields show a code and as messages name one: two digits a byte, the high one
// first; and the bytes that such text gives, for every program, tool and test that reads it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

enum class HexLetters { Upper, Lower };

// The digit of the low four bits of `value`.
constexpr char HexDigit(unsigned value, HexLetters letters = HexLetters::Upper) {
    const std::string_view digits = letters == HexLetters::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    return digits[value & 0xFU];
}

// Writes the two digits of `byte` at `to`; returns the end.
inline char* PutHexByte(char* to, std::uint8_t byte, HexLetters letters = HexLetters::Upper) {
    *to++ = HexDigit(static_cast<unsigned>(byte) >> 4U, letters);
    *to++ = HexDigit(byte, letters);
    return to;
}

void AppendHexByte(std::string& out, std::uint8_t byte);

// Every byte in upper-case digits, `separator` between two bytes unless it is '\0'.
std::string HexText(std::span<const std::uint8_t> bytes, char separator = '\0');

// A tag's code as the reader gives it: upper-case digits of at most the first `count` bytes, and of 8 at the most.
std::string CodeBytesToHex(const std::vector<std::uint8_t>& bytes, int count);

// Value of each character as a hexadecimal digit, -1 for any other; one look-up per character read.
inline constexpr std::array<std::int8_t, 256> kHexDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < 10; ++i) {
        values['0' + i] = static_cast<std::int8_t>(i);
    }
    for (std::size_t i = 0; i < 6; ++i) {
        values['A' + i] = static_cast<std::int8_t>(10 + i);
        values['a' + i] = static_cast<std::int8_t>(10 + i);
    }
    return values;
}();

inline int HexDigitValue(char c) {
    return kHexDigitValues[static_cast<unsigned char>(c)];
}

// The bytes that hexadecimal text gives: pairs of digits in either case, the high digit first, any of the
// characters of `separators` allowed between two pairs and around them ("04 A1 B2", "04:a1:b2"). Nothing when a
// digit has no partner or a character is neither digit nor separator. Text without digits gives no bytes.
inline std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text, std::string_view separators = {}) {
    const auto digit = HexDigitValue;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size();) {
        if (separators.find(text[i]) != std::string_view::npos) {
            ++i;
            continue;
        }
        const int high = digit(text[i]);
        const int low = i + 1 < text.size() ? digit(text[i + 1]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

} // namespace codarvine
