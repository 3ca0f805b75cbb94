// Chip groups: the classes of reader chip type numbers that share one set of conversion rules, and the code bytes
// that a chip of each type carries.
#pragma once

#include <cstddef>
#include <cstdint>

namespace codarvine {

enum class ChipGroup {
    None,         // 29, 48, 49 and every number outside 1..55
    Em4100,       // 125 kHz read-only tags; the data is the 64-bit EM4100 frame
    Uid4,         // 4-byte UID
    Uid7,         // 7-byte UID
    CheckByteUid, // 7-byte UID shown with its two ISO/IEC 14443-3 check bytes
    Bytes8,       // plain 8-byte code
    OneWire,      // 1-Wire ROM: family code, serial, CRC-8
};

struct ChipGroupWidths {
    int codeDigits;    // maximum length of EditHex/EditHexR; 0: left as it is
    int reversalWidth; // digits at the right end that byte reversal swaps
    int valueBits;     // bits of a typed number that the code can hold
    int dataLength;    // maximum length of EditDane; 0: left as it is
};

ChipGroup ChipGroupOf(std::int32_t chipType);
ChipGroupWidths Widths(ChipGroup group);
inline ChipGroupWidths WidthsOf(std::int32_t chipType) {
    return Widths(ChipGroupOf(chipType));
}

// How many code bytes the reader's poll reply carries for a chip type: 8, 7, 4, or 0 (no tag, or a tag that is
// ignored).
int CodeByteCount(std::uint32_t chipType);

// The length of the contactless UID that is the code of a chip type: 4 or 7 bytes, or 0 for a chip without one.
std::size_t UidByteCount(std::int32_t chipType);

} // namespace codarvine
