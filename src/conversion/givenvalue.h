// A value given whole rather than key by key (pasted, dropped or committed into an edit box, or handed to the
// command-line converter) read as the user meant it, and what keeps a field's text from being read as it stands.
#pragma once

#include "conversion/fields.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace codarvine {

// The value to give the field for `given`: spaces, tabs, line ends and no-break spaces around it left out; for the
// data and code fields (hexadecimal) a leading "0x" or "0X" in front of more characters and the one separator
// between byte pairs ("00 1A 2B", "00:1A:2B", "00-1a-2b") left out, the digits as the key filter gives them (upper
// case, the placeholder "x"); for the Wiegand fields a single separator that a typed key would make the comma
// ("123 45678", "123.45678") read as the comma. Anything else stays as given, for the field's rules to refuse.
std::string PrepareValue(FieldId field, std::string_view given);

// What keeps a field's text from being read as it stands.
struct TextProblem {
    enum class Kind {
        None,
        Unreadable, // a character the field's rules cannot read
        TooLong,    // more characters than the field holds
    };
    Kind kind = Kind::None;
    char32_t character = 0; // Unreadable: the first such character
    std::size_t excess = 0; // TooLong: characters beyond the field's length
    bool operator==(const TextProblem&) const = default;
};

// The problem of `text` in a field of `kind` holding `maxLength` characters (blanks at either end aside, which the
// recalculation trims). A character that cannot be read is told first: shortening the text would not help.
TextProblem FindTextProblem(FieldKind kind, int maxLength, std::string_view text);

// A character as a message names it: a printable one in double quotes ("G"), a blank or control character by its
// code point (U+0009), so that it can be seen.
std::string NamedCharacter(char32_t c);

} // namespace codarvine
