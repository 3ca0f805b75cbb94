// The Wiegand boxes "facility,card": the 24-bit form (facility 0-255) and the 32-bit form (facility 0-65535), each
// with a 16-bit card number, shown from a code field's text and read back from what is typed.
#pragma once

#include "conversion/decimalfields.h"
#include "conversion/fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace codarvine {

// Reads a Wiegand box "facility,card"; maxLength 9 is the 24-bit form, 11 the 32-bit form.
std::optional<std::uint64_t> ParseWiegand(std::string_view text, int maxLength);

// A Wiegand box's text and hint written into the field's own strings, as WriteDecimalFieldText does (a null `hint`:
// none wanted).
void WriteWiegandFieldText(const CodeFieldDigits& code, FieldKind kind, std::string& text, std::string* hint);

} // namespace codarvine
