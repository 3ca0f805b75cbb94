// Reading and writing the digits every code format is made of: hexadecimal digits of a code text, decimal places of
// a number, and the placeholder "x" a format writes for a digit it cannot derive.
#pragma once

#include "chiptypes/hextext.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace codarvine {

// The last `n` characters of a code text (all of a shorter one): every format takes its digits from the right end.
inline std::string_view RightChars(std::string_view s, std::size_t n) {
    return s.size() <= n ? s : s.substr(s.size() - n);
}

inline std::string_view LeftChars(std::string_view s, std::size_t n) {
    return s.substr(0, s.size() < n ? s.size() : n);
}

// A short text completed to `width` with unknown digits in front or behind.
std::string PadLeftX(std::string_view s, std::size_t width);
std::string PadRightX(std::string_view s, std::size_t width);

// Unsigned decimal of digits only; fails on anything else or above 64 bits.
std::optional<std::uint64_t> ReadDecimal(std::string_view text);

// Reads a run of code text characters as an unsigned hexadecimal number; fails on an empty run, on any
// character other than a hexadecimal digit ("x" included) and on a value above 64 bits.
std::optional<std::uint64_t> ReadHexRun(std::string_view run);

// The last `n` decimal places of the value into out[0..n), with leading zeros.
void WriteLastDecimalDigits(char* out, std::size_t n, std::uint64_t value);
// All 20 decimal places of a 64-bit value into out[0..20), with leading zeros.
void WriteTwentyDigits(char* out, std::uint64_t value);

// Exactly `digits` decimal digits with leading zeros; a longer value loses its leading digits.
std::string LastDecimalDigits(std::uint64_t value, int digits);

} // namespace codarvine
