/*
 * Turns a code text into its byte-reversed form and into the tag's data text, and gets a code text
 * back from a typed number or from data. Each conversion first asks for the chip type's group or
 * widths, and the group decides how many characters count and which check format applies. Code
 * texts are read from the right end, whereas data texts are read from the left, so the two
 * directions are not mirror images. The versions that write into a given string do the work, and
 * those returning a new string wrap them.
 */
#include "conversion/codeformats.h"

#include "chiptypes/chipgroups.h"
#include "chiptypes/hextext.h"

#include <algorithm>

namespace codarvine {

std::string ReverseCode(std::int32_t chipType, std::string_view code) {
    std::string out;
    ReverseCodeInto(chipType, code, out);
    return out;
}

void ReverseCodeInto(std::int32_t chipType, std::string_view code, std::string& out) {
    const std::size_t width = static_cast<std::size_t>(WidthsOf(chipType).reversalWidth);
    std::size_t swapped = std::min(width, code.size());
    // With a width of 6, "12A1B2C3" keeps "12" in front and turns the rest into "C3B2A1". The even
    // count also lets the loop below end exactly at `kept`, without stepping past it.
    swapped -= swapped % 2; // an odd leftover character stays in front, as the characters before the code do
    const std::size_t kept = code.size() - swapped;
    out.assign(code.substr(0, kept));
    out.resize(code.size());
    char* to = out.data() + kept;
    for (std::size_t end = code.size(); end > kept; end -= 2) {
        *to++ = code[end - 2];
        *to++ = code[end - 1];
    }
}

std::string CodeFromValue(std::int32_t chipType, std::uint64_t value, int digitCount, Side side) {
    const ChipGroup group = ChipGroupOf(chipType);
    const int bits = Widths(group).valueBits;
    // Shifting a 64-bit number by 64 is undefined, so a full-width value skips the mask. For fewer
    // bits the excess high bits are dropped, not limited to the largest value.
    if (bits < 64) {
        value &= (std::uint64_t{1} << bits) - 1;
    }
    std::string_view pattern = "xxxxxxxxxxxxxxxx";
    if (side == Side::Normal && group == ChipGroup::Em4100) {
        pattern = "xxxxxx0200xxxxxx";
    } else if (side == Side::Normal && group == ChipGroup::CheckByteUid) {
        pattern = "xx04xxxxxxxxxxxx";
    }
    // The front of the template stays and the last n places take the number. For Em4100 on the
    // normal side, 6 digits leave "xxxxxx0200" in front, and 10 digits leave only "xxxxxx", so the
    // typed digits then replace the "0200".
    const std::size_t n = static_cast<std::size_t>(std::clamp(digitCount, 0, 16));
    std::string out(pattern.substr(0, 16 - n));
    out.resize(16);
    // The test comes before the decrement, so the places 15 down to 16 - n are written, lowest
    // digit first, and nothing at all for n = 0.
    for (std::size_t i = 16; i-- > 16 - n;) {
        out[i] = HexDigit(static_cast<unsigned>(value));
        value >>= 4;
    }
    return out;
}

std::optional<std::string> DataFromCode(std::int32_t chipType, std::string_view code) {
    std::string data;
    if (!WriteDataFromCode(chipType, code, data)) {
        return std::nullopt;
    }
    return data;
}

bool WriteDataFromCode(std::int32_t chipType, std::string_view code, std::string& out) {
    switch (ChipGroupOf(chipType)) {
    case ChipGroup::Em4100:
        // Tested before `out` is resized, since a refusal must leave it as it was. The groups
        // without a check format accept an empty code and write an empty text.
        if (code.empty()) {
            return false;
        }
        // The frame is written through a bare pointer, so the string must have its 16 characters
        // beforehand.
        out.resize(16);
        WriteEm4100Frame(chipType, code, out.data());
        return true;
    case ChipGroup::Uid4:
        out.assign(RightChars(code, 8));
        return true;
    case ChipGroup::Uid7:
        out.assign(RightChars(code, 14));
        return true;
    case ChipGroup::CheckByteUid:
        if (code.empty()) {
            return false;
        }
        out = NxpDataFromCode(code);
        return true;
    case ChipGroup::Bytes8:
        out.assign(RightChars(code, 16));
        return true;
    case ChipGroup::OneWire:
        out = OneWireDataFromCode(code);
        return true;
    case ChipGroup::None:
        break;
    }
    return false;
}

CodeFromDataResult CodeFromData(std::int32_t chipType, std::string_view data) {
    CodeFromDataResult result;
    switch (ChipGroupOf(chipType)) {
    case ChipGroup::Em4100:
        if (data.empty()) {
            return result;
        }
        if (data.size() < 16) {
            result.completedData = PadRightX(data, 16);
            // From here `data` looks into the text held by `result`, so completedData must not
            // change until the code has been worked out. Ten given characters, for instance, are
            // followed by six "x".
            data = *result.completedData;
        }
        result.code = CodeFromEm4100Frame(chipType, data);
        return result;
    case ChipGroup::Uid4:
        // The data holds the code at its start: "xxxxxxxx12345678" was written as "12345678", and
        // the first 8 characters give that back, without the unknown digits in front.
        result.code = LeftChars(data, 8);
        return result;
    case ChipGroup::Uid7:
    case ChipGroup::OneWire:
        result.code = LeftChars(data, 14);
        return result;
    case ChipGroup::Bytes8:
        result.code = LeftChars(data, 16);
        return result;
    case ChipGroup::CheckByteUid:
        if (data.empty()) {
            return result;
        }
        if (data.size() < 18) {
            result.completedData = PadRightX(data, 18);
            data = *result.completedData;
        }
        result.code = CodeFromNxpData(data);
        return result;
    case ChipGroup::None:
        break;
    }
    return result;
}

} // namespace codarvine
