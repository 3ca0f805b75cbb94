// The fields of the main window that show one tag code, named by their component names, with what each
// field takes from the code and how it is typed into.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace codarvine {

// Order: the data field, then each form with its reversed twin, in the order of the results report.
enum class FieldId {
    EditDane,
    EditHex,
    EditHexR,
    Edit6H8D,
    Edit6H8DR,
    Panel8H8D,
    Panel8H8DR,
    Edit8H10D,
    Edit8H10DR,
    Edit9H10D,
    Edit9H10DR,
    Panel10H7D,
    Panel10H7DR,
    Edit10H13D,
    Edit10H13DR,
    Edit12H15D,
    Edit12H15DR,
    Edit14H17D,
    Edit14H17DR,
    Edit16H20D,
    Edit16H20DR,
    EditWEG24A,
    EditWEG24AR,
    EditWEG32A,
    EditWEG32AR,
};

inline constexpr std::size_t kFieldCount = 25;

enum class FieldKind {
    Data,      // EditDane: the tag's full data in hexadecimal
    Code,      // EditHex, EditHexR
    Decimal,   // xHyD edit boxes
    Panel,     // display-only decimal panels
    Wiegand24, // facility 0..255, card 0..65535
    Wiegand32, // facility 0..65535, card 0..65535
};

enum class Column { None, Normal, Reversed };

struct FieldInfo {
    FieldId id;
    std::string_view componentName; // objectName in the window
    std::string_view shortName;     // component name without "Edit"/"Panel", as the converter and report use it
    FieldKind kind;
    Column column;
    int hexDigits;       // hexadecimal digits taken from the right end of the code (decimal fields and panels)
    int decimalDigits;   // decimal digits shown
    int designMaxLength; // 0 for panels (no typing)
    std::string_view designHint;
};

const FieldInfo& Info(FieldId id);
const std::array<FieldInfo, kFieldCount>& AllFields();
inline std::size_t Index(FieldId id) {
    return static_cast<std::size_t>(id);
}

// The other column's field of the same form; EditDane has no twin and gives itself.
FieldId Twin(FieldId id);

bool IsEditBox(FieldId id);
bool IsWiegand(FieldId id);
bool IsReversed(FieldId id);

// The length of a field's text in characters, as the edit box counts it: the text is UTF-8, so a non-ASCII
// character counts once, not once per byte.
std::size_t CharacterCount(std::string_view utf8);

// Whether every character of the text is one the field's rules can read (blanks and control characters at either
// end aside, which the recalculation trims): hexadecimal digits and "x" in either case for the data and code
// fields, digits for the decimal fields, digits and the comma for the Wiegand fields.
bool HoldsOnlyReadableCharacters(FieldKind kind, std::string_view text);

// Looks a field up by its short name ("Hex", "8H10DR", "WEG24A"), ignoring ASCII case.
std::optional<FieldId> FieldByShortName(std::string_view name);

} // namespace codarvine
