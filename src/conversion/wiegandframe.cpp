/*
 * Builds and reads Wiegand frames: a leading even parity bit, the data bits, and a trailing odd
 * parity bit. WiegandFrameBits holds that layout for both the plain encoder and the one that works
 * from a code's text, and decoding checks the same two parities over the same halves. A frame
 * written in hexadecimal is padded to whole digits, so its first digit carries only two frame
 * bits. Where a code has unknown digits, a second mask follows the data through the same shifts
 * and decides which frame digits can be shown.
 */
#include "conversion/wiegandframe.h"

#include "chiptypes/hextext.h"

#include <algorithm>
#include <array>
#include <bit>

namespace codarvine {

namespace {

// The enumerator's value is the frame length in bits, and the other sizes are derived from it. A
// further width would also need its own case in DataMask and WiegandFrameName, which only tell W26
// from the rest.
int FrameBits(WiegandWidth width) {
    return static_cast<int>(width);
}

int DataBitCount(WiegandWidth width) {
    return FrameBits(width) - 2;
}

std::uint32_t DataMask(WiegandWidth width) {
    return width == WiegandWidth::W26 ? 0xFFFFFFU : 0xFFFFFFFFU;
}

// Each parity bit covers one half of the data bits: the leading one the upper half, the trailing one the lower.
std::uint32_t UpperHalf(WiegandWidth width, std::uint32_t dataBits) {
    const int half = DataBitCount(width) / 2;
    return (dataBits & DataMask(width)) >> half;
}

// No DataMask is needed here, since the half mask already drops everything above the lower 12 or
// 16 bits.
std::uint32_t LowerHalf(WiegandWidth width, std::uint32_t dataBits) {
    const int half = DataBitCount(width) / 2;
    return dataBits & ((std::uint32_t{1} << half) - 1);
}

// Gives the bit that makes the count of ones even, itself included: three ones give 1, two give 0.
std::uint64_t EvenParityBit(std::uint32_t bits) {
    return static_cast<std::uint64_t>(std::popcount(bits) & 1);
}

// The opposite bit, so a half without any ones gets a 1.
std::uint64_t OddParityBit(std::uint32_t bits) {
    return EvenParityBit(bits) ^ 1U;
}

// `dataBits` keeps its default, so a caller must look at the fault before using the data.
WiegandFrameReading Fault(WiegandFrameFault fault, std::string message) {
    WiegandFrameReading reading;
    reading.fault = fault;
    reading.message = std::move(message);
    return reading;
}

// "0b" followed only by binary digits and blanks is binary; "0B4C095" is a hexadecimal frame whose first digits
// happen to be 0 and B. A hexadecimal frame of binary digits only after "0B" is refused as binary of too few bits:
// refused, never misread.
bool IsBinaryText(std::string_view text) {
    if (text.size() < 2 || text[0] != '0' || (text[1] != 'b' && text[1] != 'B')) {
        return false;
    }
    // Nothing after "0b" also counts as binary, which lets DecodeWiegandFrame report missing bits
    // rather than a wrong hexadecimal digit.
    return text.substr(2).find_first_not_of("01 _") == std::string_view::npos;
}

} // namespace

std::string_view WiegandFrameName(WiegandWidth width) {
    return width == WiegandWidth::W26 ? "W26" : "W34";
}

std::optional<WiegandWidth> WiegandFrameByName(std::string_view name) {
    for (const WiegandWidth width : {WiegandWidth::W26, WiegandWidth::W34}) {
        const std::string_view known = WiegandFrameName(width);
        // Only the letter may be in either case. The size is compared first, so name[0] is never
        // read from an empty name.
        if (name.size() == known.size() && (name[0] == 'W' || name[0] == 'w') && name.substr(1) == known.substr(1)) {
            return width;
        }
    }
    return std::nullopt;
}

// For W26 and data 0x0C0159 the upper half 0x0C0 has two ones, so the leading bit is 0; the lower
// half 0x159 has four, so the trailing bit is 1. The data moved up by one is 0x1802B2, and the
// frame is 0x1802B3. Data bits above the width are dropped first, or they would run into the
// leading parity bit.
std::uint64_t WiegandFrameBits(WiegandWidth width, std::uint32_t dataBits) {
    const std::uint32_t data = dataBits & DataMask(width);
    const int frameBits = FrameBits(width);
    return (EvenParityBit(UpperHalf(width, data)) << (frameBits - 1)) | (std::uint64_t{data} << 1) |
           OddParityBit(LowerHalf(width, data));
}

std::string EncodeWiegandFrame(WiegandWidth width, std::uint32_t dataBits) {
    const std::uint64_t frame = WiegandFrameBits(width, dataBits);
    // Rounded up to whole digits: 26 bits take 7 digits and 34 bits take 9.
    const int digits = (FrameBits(width) + 3) / 4;
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = 0; i < digits; ++i) {
        out[static_cast<std::size_t>(i)] = HexDigit(static_cast<unsigned>(frame >> (4 * (digits - 1 - i))));
    }
    return out;
}

// Collects the frame from binary or hexadecimal text, then checks both parities in one place.
// Binary text must have exactly the frame's bit count, while hexadecimal text may leave out
// leading zeros, because only its value is limited.
WiegandFrameReading DecodeWiegandFrame(WiegandWidth width, std::string_view text) {
    const int frameBits = FrameBits(width);
    const std::string name(WiegandFrameName(width));
    std::uint64_t frame = 0;
    if (IsBinaryText(text)) {
        int bits = 0;
        for (const char c : text.substr(2)) {
            if (c == ' ' || c == '_') {
                continue;
            }
            if (c != '0' && c != '1') {
                return Fault(WiegandFrameFault::NotDigits, std::string("'") + c + "' is no binary digit");
            }
            if (++bits > frameBits) {
                return Fault(WiegandFrameFault::TooManyBits,
                             "more than " + std::to_string(frameBits) + " bits: not a " + name + " frame");
            }
            frame = (frame << 1) | static_cast<std::uint64_t>(c - '0');
        }
        if (bits == 0) {
            return Fault(WiegandFrameFault::NoDigits, "no bits after 0b");
        }
        if (bits != frameBits) {
            // A bit lost on the way shifts every other one: the parities might still agree by chance.
            return Fault(WiegandFrameFault::WrongBitCount,
                         std::to_string(bits) + " bits: a " + name + " frame has " + std::to_string(frameBits));
        }
    } else {
        std::string_view digits = text;
        if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            digits.remove_prefix(2);
        }
        if (digits.empty()) {
            return Fault(WiegandFrameFault::NoDigits, "no hexadecimal digits");
        }
        for (const char c : digits) {
            const int v = HexDigitValue(c);
            if (v < 0) {
                return Fault(WiegandFrameFault::NotDigits, std::string("'") + c + "' is no hexadecimal digit");
            }
            frame = (frame << 4) | static_cast<std::uint64_t>(v);
            // Tested after each digit, so any number of leading zeros passes, and the value stays
            // below 2^34 before the next shift and cannot overflow 64 bits.
            if ((frame >> frameBits) != 0) {
                return Fault(WiegandFrameFault::TooManyBits, "the value has more than " + std::to_string(frameBits) +
                                                                 " bits: not a " + name + " frame");
            }
        }
    }
    // The shift drops the trailing parity bit and the mask drops the leading one: 0x1802B3 gives
    // back 0x0C0159.
    const auto data = static_cast<std::uint32_t>((frame >> 1) & DataMask(width));
    if (((frame >> (frameBits - 1)) & 1U) != EvenParityBit(UpperHalf(width, data))) {
        return Fault(WiegandFrameFault::LeadingParity, "the leading (even) parity bit is wrong");
    }
    if ((frame & 1U) != OddParityBit(LowerHalf(width, data))) {
        return Fault(WiegandFrameFault::TrailingParity, "the trailing (odd) parity bit is wrong");
    }
    WiegandFrameReading reading;
    reading.dataBits = data;
    return reading;
}

// Stricter than DecodeWiegandFrame about length: "1802B3" as W26 has six digits instead of seven
// and is reported as short, though the other function would read it. Binary text goes straight on,
// since its bits are counted there anyway.
WiegandFrameReading DecodeWholeWiegandFrame(WiegandWidth width, std::string_view text) {
    if (!IsBinaryText(text)) {
        std::string_view digits = text;
        if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            digits.remove_prefix(2);
        }
        const auto needed = static_cast<std::size_t>((FrameBits(width) + 3) / 4);
        // Only text made up wholly of digits is called short. Empty text or a wrong character
        // falls through, so that the decoder names the actual fault.
        if (!digits.empty() && digits.size() < needed &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigitValue(c) >= 0; })) {
            const std::string name(WiegandFrameName(width));
            return Fault(WiegandFrameFault::ShortFrame, std::to_string(digits.size()) + " hexadecimal digits: a " +
                                                            name + " frame has " + std::to_string(needed) +
                                                            " (leading zeros included), a digit may be missing");
        }
    }
    return DecodeWiegandFrame(width, text);
}

// Writes 7 or 9 characters to `out` without a terminating zero and returns their number; the
// caller provides the room. It returns 0 and writes nothing when none of the code digits used is
// known.
std::size_t WriteWiegandFrameOfCode(WiegandWidth width, std::string_view codeText, char* out) {
    const int dataBits = DataBitCount(width);
    const auto dataDigits = static_cast<std::size_t>(dataBits / 4);
    const int digits = (FrameBits(width) + 3) / 4;
    // Every data digit known, as for nearly every code a row shows: the frame's digits straight from its bits.
    if (codeText.size() >= dataDigits) {
        std::uint32_t data = 0;
        std::size_t read = 0;
        // Only the last 6 or 8 digits count, and anything before them in a longer code is ignored.
        for (const char c : codeText.substr(codeText.size() - dataDigits)) {
            const int v = HexDigitValue(c);
            if (v < 0) {
                // An unknown digit ends the quick way; the general way below starts again from the
                // whole code.
                break;
            }
            data = (data << 4) | static_cast<std::uint32_t>(v);
            ++read;
        }
        if (read == dataDigits) {
            const std::uint64_t frame = WiegandFrameBits(width, data);
            for (int i = 0; i < digits; ++i) {
                out[i] = HexDigit(static_cast<unsigned>(frame >> (4 * (digits - 1 - i))));
            }
            return static_cast<std::size_t>(digits);
        }
    }
    // The code's last digits, unknown where the code is shorter: each data bit with whether it is known.
    std::uint32_t data = 0;
    std::uint32_t known = 0;
    for (std::size_t i = 0; i < dataDigits; ++i) {
        const std::size_t fromEnd = dataDigits - i;
        // `fromEnd` runs down to 1, so the code is aligned at its right end and the places a short
        // code lacks count as unknown.
        const int v = fromEnd <= codeText.size() ? HexDigitValue(codeText[codeText.size() - fromEnd]) : -1;
        data <<= 4;
        known <<= 4;
        if (v >= 0) {
            data |= static_cast<std::uint32_t>(v);
            known |= 0xFU;
        }
    }
    if (known == 0) {
        return 0;
    }
    // Unknown bits are 0 in `data`, so this frame is only partly meaningful; the masks below
    // decide which digits of it may be shown.
    const std::uint64_t frame = WiegandFrameBits(width, data);
    const int half = dataBits / 2;
    const std::uint32_t lowerMask = (std::uint32_t{1} << half) - 1;
    // One unknown bit in a half leaves its parity open, so a parity bit is known only when its
    // whole half is.
    const bool leadingKnown = UpperHalf(width, known) == (DataMask(width) >> half);
    const bool trailingKnown = (known & lowerMask) == lowerMask;
    const int frameBits = FrameBits(width);
    const std::uint64_t knownBits =
        (std::uint64_t{leadingKnown} << (frameBits - 1)) | (std::uint64_t{known} << 1) | std::uint64_t{trailingKnown};
    // The bits above the frame, which fill out its first digit, are zeros and known.
    const std::uint64_t allKnown = knownBits | ~((std::uint64_t{1} << frameBits) - 1);
    for (int i = 0; i < digits; ++i) {
        const int shift = 4 * (digits - 1 - i);
        // A digit is shown only if all four of its bits are known. Since the data stands one bit
        // higher in the frame, one code digit spreads over two frame digits: for W26 the code
        // "0C015x" gives "01802xx", where the last digit also lacks its parity bit.
        out[i] = ((allKnown >> shift) & 0xFU) == 0xFU ? HexDigit(static_cast<unsigned>(frame >> shift)) : 'x';
    }
    return static_cast<std::size_t>(digits);
}

std::string WiegandFrameOfCode(WiegandWidth width, std::string_view codeText) {
    std::array<char, kLongestFrameDigits> shown{};
    // The returned length bounds the string, so a code without known digits gives an empty one.
    return std::string(shown.data(), WriteWiegandFrameOfCode(width, codeText, shown.data()));
}

// Splits the data as ParseWiegand joins it, without padding: 0x0C0159 gives "12,345".
std::string WiegandPairText(std::uint32_t dataBits) {
    std::string pair = std::to_string(dataBits >> 16);
    pair.push_back(',');
    pair.append(std::to_string(dataBits & 0xFFFFU));
    return pair;
}

} // namespace codarvine
