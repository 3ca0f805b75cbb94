#include "conversion/em4100.h"

#include "chiptypes/hextext.h"
#include "conversion/digittables.h"

#include <algorithm>
#include <cstddef>

namespace codarvine {

namespace {

void AppendNibbleBits(std::string& bits, char digit) {
    const int v = HexDigitValue(digit);
    if (v < 0) {
        bits.append("xxxx");
        return;
    }
    for (int b = 3; b >= 0; --b) {
        bits.push_back(((v >> b) & 1) != 0 ? '1' : '0');
    }
}

// Groups of 4 bit characters to hexadecimal digits; a group with an unknown bit is an unknown digit.
std::string BitsToHex(std::string_view bits) {
    std::string out;
    out.reserve(bits.size() / 4);
    for (std::size_t i = 0; i + 4 <= bits.size(); i += 4) {
        unsigned v = 0;
        bool known = true;
        for (std::size_t k = 0; k < 4; ++k) {
            const char b = bits[i + k];
            known = known && (b == '0' || b == '1');
            v = (v << 1) | (b == '1' ? 1U : 0U);
        }
        out.push_back(known ? HexDigit(v) : 'x');
    }
    return out;
}

// The variant frame (chip type 11) is sent least significant bit first within each byte.
void ReverseBitsInBytes(std::string& bits) {
    for (std::size_t i = 0; i + 8 <= bits.size(); i += 8) {
        std::reverse(bits.begin() + static_cast<std::ptrdiff_t>(i), bits.begin() + static_cast<std::ptrdiff_t>(i + 8));
    }
}

// Bits of each byte in reverse order, all eight bytes at once.
std::uint64_t ReverseBitsOfEachByte(std::uint64_t x) {
    x = ((x >> 1) & 0x5555555555555555U) | ((x & 0x5555555555555555U) << 1);
    x = ((x >> 2) & 0x3333333333333333U) | ((x & 0x3333333333333333U) << 2);
    return ((x >> 4) & 0x0F0F0F0F0F0F0F0FU) | ((x & 0x0F0F0F0F0F0F0F0FU) << 4);
}

} // namespace

// Built as 64 bits with a mask of unknown bits.
void WriteEm4100Frame(std::int32_t chipType, std::string_view code, char* out) {
    const std::string_view last = RightChars(code, 10);
    std::uint64_t rows = 0;
    std::uint64_t unknown = 0;
    unsigned columns = 0;
    bool allKnown = true;
    for (std::size_t i = 0; i < 10; ++i) {
        const int v = i < 10 - last.size() ? -1 : HexDigitValue(last[i - (10 - last.size())]);
        rows <<= 5;
        unknown <<= 5;
        if (v < 0) {
            unknown |= 0x1F;
            allKnown = false;
            continue;
        }
        const auto nibble = static_cast<unsigned>(v);
        const unsigned parity = (nibble ^ (nibble >> 1) ^ (nibble >> 2) ^ (nibble >> 3)) & 1; // even row parity
        rows |= (nibble << 1) | parity;
        columns ^= nibble;
    }
    // Column parity bits, most significant place first, then the stop bit 0.
    rows = ((rows << 4) | (allKnown ? columns : 0)) << 1;
    unknown = ((unknown << 4) | (allKnown ? 0 : 0xF)) << 1;
    std::uint64_t frame = 0;
    if (chipType == 11) {
        // The variant frame: the 55 row bits, then 1 and eight 0, sent least significant bit first in each byte.
        frame = ReverseBitsOfEachByte((rows << 9) | (std::uint64_t{1} << 8));
        unknown = ReverseBitsOfEachByte(unknown << 9);
    } else {
        frame = (std::uint64_t{0x1FF} << 55) | rows; // nine header bits 1
    }
    for (std::size_t i = 0; i < 16; ++i) {
        const unsigned shift = static_cast<unsigned>(60 - 4 * i);
        out[i] = ((unknown >> shift) & 0xF) != 0 ? 'x' : HexDigit(static_cast<unsigned>(frame >> shift));
    }
}

std::string Em4100FrameFromCode(std::int32_t chipType, std::string_view code) {
    std::string frame(16, 'x');
    WriteEm4100Frame(chipType, code, frame.data());
    return frame;
}

std::string CodeFromEm4100Frame(std::int32_t chipType, std::string_view data) {
    const std::string frame = PadRightX(LeftChars(data, 16), 16);
    std::string bits;
    bits.reserve(64);
    for (char c : frame) {
        AppendNibbleBits(bits, c);
    }
    std::string_view rows;
    if (chipType == 11) {
        ReverseBitsInBytes(bits);
        rows = std::string_view(bits).substr(0, 50);
    } else {
        rows = std::string_view(bits).substr(9, 50); // after the 9 header bits
    }
    std::string digits;
    digits.reserve(40);
    for (std::size_t i = 0; i < rows.size(); i += 5) {
        digits.append(rows.substr(i, 4)); // the fifth bit of a row is its parity
    }
    return BitsToHex(digits);
}

} // namespace codarvine
