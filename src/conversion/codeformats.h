// The printed forms of one tag code and the rules that derive each from the code and back. Pure text and number
// operations: a digit that cannot be derived becomes the placeholder "x", never a guess.
#pragma once

#include "conversion/fields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace codarvine {

enum class Side { Normal, Reversed };

// Byte-reverses the right end of a code text (the group's reversal width); the characters in front stay.
std::string ReverseCode(std::int32_t chipType, std::string_view code);
// The same into `out`, which keeps its storage; `out` must not be the text of `code`.
void ReverseCodeInto(std::int32_t chipType, std::string_view code, std::string& out);

// Exactly `digits` decimal digits with leading zeros; a longer value loses its leading digits.
std::string LastDecimalDigits(std::uint64_t value, int digits);
// The same appended to `out`.
void AppendLastDecimalDigits(std::string& out, std::uint64_t value, int digits);

// A 16-character code text from a typed number of `digitCount` hexadecimal digits; the template in front
// supplies the digits the number does not cover.
std::string CodeFromValue(std::int32_t chipType, std::uint64_t value, int digitCount, Side side);

// Reads a decimal box (already trimmed); values above the field's range are limited to it.
std::optional<std::uint64_t> ParseDecimalField(FieldId source, std::string_view text);

// Reads a Wiegand box "facility,card"; maxLength 9 is the 24-bit form, 11 the 32-bit form.
std::optional<std::uint64_t> ParseWiegand(std::string_view text, int maxLength);

// The full tag data for EditDane from the normal code text, or nothing when EditDane is not to be written.
std::optional<std::string> DataFromCode(std::int32_t chipType, std::string_view code);
// The same into `out` (which keeps its storage); false, and `out` untouched, when EditDane is not to be written.
// `out` must not be the text of `code`.
bool WriteDataFromCode(std::int32_t chipType, std::string_view code, std::string& out);

struct CodeFromDataResult {
    std::string code;
    // Set when a short data text had to be completed first; the completed text goes back into EditDane.
    std::optional<std::string> completedData;
};

// The code from the (trimmed) text of EditDane.
CodeFromDataResult CodeFromData(std::int32_t chipType, std::string_view data);

std::string Em4100FrameFromCode(std::int32_t chipType, std::string_view code);
std::string NxpDataFromCode(std::string_view code);
std::string OneWireDataFromCode(std::string_view code);
std::uint8_t OneWireCrc8(const std::uint8_t* bytes, std::size_t count);
std::string CodeFromEm4100Frame(std::int32_t chipType, std::string_view data);
std::string CodeFromNxpData(std::string_view data);

struct FieldText {
    std::string text;
    std::string hint;
};

// What a field shows for a code text: EditHex/EditHexR the right end of the code text, the decimal boxes and
// panels the right end of the code field's text as a decimal number, the Wiegand boxes facility and card.
FieldText CodeFieldText(std::string_view code, int maxLength);
FieldText DecimalFieldText(std::string_view codeFieldText, int hexDigits, int decimalDigits);
FieldText WiegandFieldText(std::string_view codeFieldText, FieldKind kind);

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

// The rules of DecimalFieldText and WiegandFieldText written into a field's own text and hint, which keep their
// storage from one code to the next. Neither may be the text that `code` was read from.
void WriteDecimalFieldText(CodeFieldDigits& code, int hexDigits, int decimalDigits, std::string& text,
                           std::string& hint);
void WriteWiegandFieldText(const CodeFieldDigits& code, FieldKind kind, std::string& text, std::string& hint);

// Reads a run of code text characters as an unsigned hexadecimal number; fails on an empty run, on any
// character other than a hexadecimal digit ("x" included) and on a value above 64 bits.
std::optional<std::uint64_t> ReadHexRun(std::string_view run);

} // namespace codarvine
