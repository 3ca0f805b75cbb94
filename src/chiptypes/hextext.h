// Bytes as hexadecimal text, as the fields show a code and as messages name one: two digits a byte, the high one
// first.
#pragma once

#include <cstdint>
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

} // namespace codarvine
