// The decimal boxes and panels: the right end of a code field's text shown as a decimal number, and a typed decimal
// number read back within the field's range.
#pragma once

#include "conversion/digittables.h"
#include "conversion/fields.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace codarvine {

// A code field's text read once for all the fields that take their digits from its right end: every decimal box,
// panel and Wiegand box of one column reads the same text, each only a different number of digits.
struct CodeFieldDigits {
    std::string_view text;
    std::uint64_t value = 0;  // the last 16 characters as a hexadecimal number, 0 for each one that is no digit
    std::uint32_t others = 0; // bit i: the character i places from the right end is no hexadecimal digit
    // The 20 decimal places of the run of `decimalOf` characters last written, for the next field that takes the
    // same run (the wide fields all take the whole of a shorter code); 0: none yet.
    std::size_t decimalOf = 0;
    std::array<char, 20> decimal{};
};
CodeFieldDigits ReadCodeFieldDigits(std::string_view codeFieldText);

// ReadHexRun of a run that reaches past the 16 characters read once.
std::optional<std::uint64_t> LongRunValue(const CodeFieldDigits& code, std::size_t start, std::size_t count);

// The run of `count` characters that ends `start` places before the right end of the text, read as a hexadecimal
// number: ReadHexRun of that run, mostly answered from the digits read once. Inline, as every decimal and Wiegand
// field of a code asks for one or two runs.
inline std::optional<std::uint64_t> RunValue(const CodeFieldDigits& code, std::size_t start, std::size_t count) {
    if (count == 0) {
        return std::nullopt;
    }
    if (start + count > 16) {
        return LongRunValue(code, start, count);
    }
    if ((code.others & (((std::uint32_t{1} << count) - 1) << start)) != 0) {
        return std::nullopt; // an unknown digit or another character in the run
    }
    const std::uint64_t shifted = code.value >> (4 * start);
    return count >= 16 ? shifted : shifted & ((std::uint64_t{1} << (4 * count)) - 1);
}

// The digits a decimal field shows, marked hexadecimal, written into `hint`.
void WriteHexHint(std::string_view digits, std::string& hint);

// A decimal field's text and hint (the hexadecimal digits it shows, marked "h") written into the field's own
// strings, which keep their storage from one code to the next. Neither may be the text that `code` was read from.
// A null `hint`: no hint is wanted (rows that show none), only the text is written. Inline, as the recalculation
// writes up to eighteen such fields for every code.
inline void WriteDecimalFieldText(CodeFieldDigits& code, int hexDigits, int decimalDigits, std::string& text,
                                  std::string* hint) {
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(hexDigits, 0)), code.text.size());
    if (n == 0) {
        text.clear();
        if (hint != nullptr) {
            hint->clear();
        }
        return;
    }
    if (hint != nullptr) {
        WriteHexHint(code.text.substr(code.text.size() - n), *hint);
    }
    const std::optional<std::uint64_t> v = RunValue(code, 0, n);
    if (!v) {
        text.clear();
        return;
    }
    if (code.decimalOf != n) {
        WriteTwentyDigits(code.decimal.data(), *v);
        code.decimalOf = n;
    }
    const auto places = static_cast<std::size_t>(std::clamp(decimalDigits, 0, 20));
    text.assign(code.decimal.data() + 20 - places, places); // the last places: the value modulo 10 to their power
}

// Reads a decimal box (already trimmed); values above the field's range are limited to it.
std::optional<std::uint64_t> ParseDecimalField(FieldId source, std::string_view text);

} // namespace codarvine
