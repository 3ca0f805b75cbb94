// Raw Wiegand frames as a door controller's wire carries them: the 24 or 32 data bits of the WEG24A / WEG32A fields
// between a leading even parity bit and a trailing odd one, written as hexadecimal or binary text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace codarvine {

// W26 is the H10301 frame (8-bit facility, 16-bit card); W34 carries a 16-bit facility and a 16-bit card.
enum class WiegandWidth { W26 = 26, W34 = 34 };

// The frame of the data bits (the code's last 24 or 32 bits; higher bits are not part of the frame) as hexadecimal,
// most significant bit first, with its leading zeros: 7 digits for W26, 9 for W34.
std::string EncodeWiegandFrame(WiegandWidth width, std::uint32_t dataBits);

// The same frame as a number: parity bits in place, bit 0 the trailing one.
std::uint64_t WiegandFrameBits(WiegandWidth width, std::uint32_t dataBits);

enum class WiegandFrameFault {
    None,
    NoDigits,       // nothing to read
    NotDigits,      // a character that is no digit of the frame's base
    TooManyBits,    // more bits than the frame has
    WrongBitCount,  // binary text with fewer bits than the frame has: a bit was lost
    ShortFrame,     // hexadecimal text of fewer digits than the frame has, where a lost digit would pass unseen
    LeadingParity,  // the leading even parity over the first half of the data bits is wrong
    TrailingParity, // the trailing odd parity over the second half of the data bits is wrong
};

struct WiegandFrameReading {
    std::optional<std::uint32_t> dataBits; // set only when the frame was read whole and both parities hold
    WiegandFrameFault fault = WiegandFrameFault::None;
    std::string message; // what is wrong, in the user's words; empty when the frame is good
};

// Reads a frame given as hexadecimal ("2F623AE", "0x2F623AE"; leading zeros may be left out) or as binary with a
// "0b" prefix (exactly as many bits as the frame has; blanks and '_' between them are allowed) and checks both
// parity bits. Text after "0b" with any character other than 0, 1, blank or '_' is hexadecimal ("0B4C095").
WiegandFrameReading DecodeWiegandFrame(WiegandWidth width, std::string_view text);

// The same for a frame that a user gives whole: hexadecimal text must have every digit of the frame (7 for W26, 9 for
// W34; leading zeros may be written, more of them too), since a frame that lost a digit passes both parity checks
// one time in four and would give another card's number.
WiegandFrameReading DecodeWholeWiegandFrame(WiegandWidth width, std::string_view text);

// "W26" or "W34": the frame's name as the columns and the converter's --from call it.
std::string_view WiegandFrameName(WiegandWidth width);
std::optional<WiegandWidth> WiegandFrameByName(std::string_view name); // ASCII case ignored

// The frame of the code whose text (as EditHex shows it) ends in the data bits, for a row's W26 / W34 column. A
// frame digit that an unknown code digit ("x") reaches is "x", as is a parity bit over one; a code whose data digits
// are all unknown, or an empty code, gives an empty text, as the Wiegand boxes show then.
std::string WiegandFrameOfCode(WiegandWidth width, std::string_view codeText);
// The same written at `out`, which has room for kLongestFrameDigits characters; returns how many it wrote (0 for an
// empty text). For rows written straight into their line.
inline constexpr std::size_t kLongestFrameDigits = 9;
std::size_t WriteWiegandFrameOfCode(WiegandWidth width, std::string_view codeText, char* out);

// The data bits as the WEG24A / WEG32A box takes them: facility (the bits above the 16-bit card), a comma, card.
std::string WiegandPairText(std::uint32_t dataBits);

} // namespace codarvine
