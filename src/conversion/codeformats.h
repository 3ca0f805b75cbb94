// The printed forms of one tag code and the rules that derive each from the code and back, per chip group; each
// format's own rules live in its own file. A digit that cannot be derived becomes the placeholder "x", never a guess.
#pragma once

#include "conversion/decimalfields.h"
#include "conversion/digittables.h"
#include "conversion/em4100.h"
#include "conversion/nxpcheck.h"
#include "conversion/onewirecrc.h"
#include "conversion/wiegand.h"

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

// A 16-character code text from a typed number of `digitCount` hexadecimal digits; the template in front
// supplies the digits the number does not cover.
std::string CodeFromValue(std::int32_t chipType, std::uint64_t value, int digitCount, Side side);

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

} // namespace codarvine
