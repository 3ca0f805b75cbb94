/*
 * Reads a code field's hexadecimal digits once from the right end, for the decimal fields to
 * share, and reads a typed decimal number back within its field's range. Unreadable characters are
 * marked by position instead of failing the whole text, so a field that does not reach them can
 * still show its number.
 */
#include "conversion/decimalfields.h"

#include "conversion/digittables.h"

#include <algorithm>
#include <limits>

namespace codarvine {

namespace {

constexpr std::uint64_t kMaxValue = std::numeric_limits<std::uint64_t>::max();

// Sixteen digits would mean a shift by 64, which is undefined, hence the separate case. Six digits
// give 16777215.
std::uint64_t LargestOfHexDigits(int hexDigits) {
    return hexDigits >= 16 ? kMaxValue : (std::uint64_t{1} << (4 * hexDigits)) - 1;
}

} // namespace

// Put together here, then written once (a field takes at most 16 hexadecimal characters).
void WriteHexHint(std::string_view digits, std::string& hint) {
    // The buffer holds up to 20 digits and the "h"; longer texts take the other branch.
    if (std::array<char, 21> shown{}; digits.size() < shown.size()) {
        std::copy(digits.begin(), digits.end(), shown.data());
        shown[digits.size()] = 'h';
        hint.assign(shown.data(), digits.size() + 1);
    } else {
        hint.assign(digits).push_back('h');
    }
}

CodeFieldDigits ReadCodeFieldDigits(std::string_view codeFieldText) {
    CodeFieldDigits code;
    code.text = codeFieldText;
    const std::size_t n = std::min<std::size_t>(16, codeFieldText.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Place i counts from the right: "12x4" gives the value 0x1204 and sets bit 1 of `others`.
        const int v = HexDigitValue(codeFieldText[codeFieldText.size() - 1 - i]);
        if (v < 0) {
            code.others |= std::uint32_t{1} << i;
        } else {
            code.value |= static_cast<std::uint64_t>(v) << (4 * i);
        }
    }
    return code;
}

std::optional<std::uint64_t> LongRunValue(const CodeFieldDigits& code, std::size_t start, std::size_t count) {
    // start + count must not exceed the text's length, or the unsigned subtraction wraps round.
    return ReadHexRun(code.text.substr(code.text.size() - start - count, count));
}

std::optional<std::uint64_t> ParseDecimalField(FieldId source, std::string_view text) {
    const int hexDigits = Info(source).hexDigits;
    // The widest box takes 20 digits, more than 64 bits hold: anything above the largest value is that value.
    if (hexDigits == 16 && text.size() == 20 && text > std::string_view("18446744073709551615") &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Comparing as text is right here because both numbers have 20 digits. ReadDecimal would
        // refuse such a number instead of limiting it.
        return kMaxValue;
    }
    const std::optional<std::uint64_t> value = ReadDecimal(text);
    if (!value) {
        return std::nullopt;
    }
    // In a field of 8 hexadecimal digits, 5000000000 becomes 4294967295.
    return std::min(*value, LargestOfHexDigits(hexDigits));
}

} // namespace codarvine
