/*
 * Sorts chip type numbers into groups and derives digit widths and byte counts from the group. A
 * new chip type is placed in ChipGroupOf, and the other functions follow, apart from the limits
 * CodeByteCount sets itself.
 */
#include "chiptypes/chipgroups.h"

namespace codarvine {

// The ranges below share no number with the cases, so the order of the tests does not matter.
ChipGroup ChipGroupOf(std::int32_t t) {
    switch (t) {
    case 1:
    case 11:
        return ChipGroup::Em4100;
    case 2:
    case 4:
    case 26:
    case 28:
    case 30:
    case 32:
        return ChipGroup::Uid4;
    case 3:
    case 5:
    case 27:
    case 31:
        return ChipGroup::Uid7;
    case 10:
        return ChipGroup::Bytes8;
    default:
        break;
    }
    if ((t >= 6 && t <= 9) || (t >= 33 && t <= 47) || (t >= 50 && t <= 55)) {
        return ChipGroup::CheckByteUid;
    }
    if (t >= 12 && t <= 25) {
        return ChipGroup::OneWire;
    }
    return ChipGroup::None;
}

// In each group but None, valueBits is four times codeDigits: 10 digits hold 40 bits.
ChipGroupWidths Widths(ChipGroup group) {
    switch (group) {
    case ChipGroup::Em4100:
        return {10, 10, 40, 16};
    case ChipGroup::Uid4:
        return {8, 8, 32, 32};
    case ChipGroup::Uid7:
    case ChipGroup::CheckByteUid:
        return {14, 14, 56, 32};
    case ChipGroup::Bytes8:
        return {16, 16, 64, 16};
    case ChipGroup::OneWire:
        // The family code (first byte) keeps its place when the serial is reversed.
        return {14, 12, 56, 16};
    case ChipGroup::None:
        break;
    }
    return {0, 16, 64, 0};
}

// The parameter is unsigned, so a negative number converted to it lands above 55 and gives 0.
int CodeByteCount(std::uint32_t chipType) {
    // SGwin (11) is read by the EM4100 rules from typed input, but a tag the reader reports under it is ignored.
    if (chipType == 11 || chipType > 55) {
        return 0;
    }
    switch (ChipGroupOf(static_cast<std::int32_t>(chipType))) {
    case ChipGroup::Em4100:
    case ChipGroup::Bytes8:
    case ChipGroup::OneWire:
        return 8;
    case ChipGroup::Uid4:
    case ChipGroup::Uid7:
    case ChipGroup::CheckByteUid:
        return static_cast<int>(UidByteCount(static_cast<std::int32_t>(chipType)));
    case ChipGroup::None:
        break;
    }
    return 0;
}

// Callers must read 0 as "no UID", not as a length to match.
std::size_t UidByteCount(std::int32_t chipType) {
    switch (ChipGroupOf(chipType)) {
    case ChipGroup::Uid4:
        return 4;
    case ChipGroup::Uid7:
    case ChipGroup::CheckByteUid:
        return 7;
    default:
        return 0;
    }
}

} // namespace codarvine
