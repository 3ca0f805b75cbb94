/*
 * Reads decimal and hexadecimal text into 64-bit numbers, with no result instead of a wrong one on
 * a bad character or overflow, and writes numbers as decimal places of a fixed count. The writers
 * share a table of digit pairs, so one division yields two places. They fill a caller's buffer
 * without a closing null, and the caller must provide the full room.
 */
#include "conversion/digittables.h"

#include <algorithm>
#include <limits>

namespace codarvine {

namespace {

// "00" to "99": decimal places are written two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// x must be below 10000, or the first index leaves the table. 1844 splits into 18 and 44, the
// pairs at 36 and 88.
void WriteFourDigits(char* out, std::uint32_t x) {
    const std::size_t high = std::size_t{x / 100} * 2;
    const std::size_t low = std::size_t{x % 100} * 2;
    out[0] = kDigitPairs[high];
    out[1] = kDigitPairs[high + 1];
    out[2] = kDigitPairs[low];
    out[3] = kDigitPairs[low + 1];
}

// x must be below 100000000, so that both halves fit WriteFourDigits.
void WriteEightDigits(char* out, std::uint32_t x) {
    WriteFourDigits(out, x / 10000);
    WriteFourDigits(out + 4, x % 10000);
}

} // namespace

std::string PadLeftX(std::string_view s, std::size_t width) {
    std::string out;
    if (s.size() < width) {
        out.assign(width - s.size(), 'x');
    }
    out.append(s);
    return out;
}

std::string PadRightX(std::string_view s, std::size_t width) {
    std::string out(s);
    // A text already at or above the width is kept whole, not cut.
    if (out.size() < width) {
        out.append(width - out.size(), 'x');
    }
    return out;
}

std::optional<std::uint64_t> ReadDecimal(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    constexpr std::uint64_t kMaxValue = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, as an overflow would wrap unnoticed. After
        // 1844674407370955161 a 5 still fits and gives the largest value; a 6 is refused.
        if (value > (kMaxValue - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::uint64_t> ReadHexRun(std::string_view run) {
    if (run.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : run) {
        const int v = HexDigitValue(c);
        // A digit in the top four bits would be pushed out by the next shift. Leading zeros do no
        // harm, so a run longer than 16 characters can still be read.
        if (v < 0 || (value >> 60) != 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint64_t>(v);
    }
    return value;
}

// Only the kept places are worked out: they are the value modulo 10 to the power n.
void WriteLastDecimalDigits(char* out, std::size_t n, std::uint64_t value) {
    std::size_t i = n;
    while (i >= 2 && value != 0) {
        const auto pair = static_cast<std::size_t>(value % 100) * 2;
        value /= 100;
        i -= 2;
        out[i] = kDigitPairs[pair];
        out[i + 1] = kDigitPairs[pair + 1];
    }
    // An odd n leaves one place over. For n = 3 and 1234, "34" is written first and then the 2 of
    // the remaining 12, giving "234".
    if (i == 1 && value != 0) {
        out[0] = static_cast<char>('0' + value % 10);
        i = 0;
    }
    std::fill(out, out + i, '0');
}

// Three runs, each worked out in 32 bits. Most codes are short: a run above the value's highest place is only zeros,
// written without a division.
void WriteTwentyDigits(char* out, std::uint64_t value) {
    constexpr std::uint64_t kEightPlaces = 100000000;
    if (value < kEightPlaces) {
        std::fill_n(out, 12, '0');
        WriteEightDigits(out + 12, static_cast<std::uint32_t>(value));
        return;
    }
    // The largest value splits into 1844, 67440737 and 09551615, each small enough for its 32-bit
    // writer.
    const std::uint64_t high = value / kEightPlaces;
    if (high < kEightPlaces) {
        std::fill_n(out, 4, '0');
    } else {
        WriteFourDigits(out, static_cast<std::uint32_t>(high / kEightPlaces)); // at most 1844
    }
    WriteEightDigits(out + 4, static_cast<std::uint32_t>(high % kEightPlaces));
    WriteEightDigits(out + 12, static_cast<std::uint32_t>(value % kEightPlaces));
}

std::string LastDecimalDigits(std::uint64_t value, int digits) {
    // The count is limited to 0 to 20: a negative one gives an empty text.
    std::string out(static_cast<std::size_t>(std::clamp(digits, 0, 20)), '0');
    WriteLastDecimalDigits(out.data(), out.size(), value);
    return out;
}

} // namespace codarvine
