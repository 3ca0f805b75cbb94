// The fields of the main window that show one tag code, named by their component names, with what each
// field takes from the code and how it is typed into.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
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

namespace detail {
using K = FieldKind;
using C = Column;
using F = FieldId;

inline constexpr std::array<FieldInfo, kFieldCount> kFields{{
    {F::EditDane, "EditDane", "Dane", K::Data, C::None, 0, 0, 32, ""},
    {F::EditHex, "EditHex", "Hex", K::Code, C::Normal, 0, 0, 16, "xxxxxxxxxxxxxxxx"},
    {F::EditHexR, "EditHexR", "HexR", K::Code, C::Reversed, 0, 0, 16, "xxxxxxxxxxxxxxxx"},
    {F::Edit6H8D, "Edit6H8D", "6H8D", K::Decimal, C::Normal, 6, 8, 8, "12345678"},
    {F::Edit6H8DR, "Edit6H8DR", "6H8DR", K::Decimal, C::Reversed, 6, 8, 8, "12345678"},
    {F::Panel8H8D, "Panel8H8D", "8H8D", K::Panel, C::Normal, 8, 8, 0, ""},
    {F::Panel8H8DR, "Panel8H8DR", "8H8DR", K::Panel, C::Reversed, 8, 8, 0, ""},
    {F::Edit8H10D, "Edit8H10D", "8H10D", K::Decimal, C::Normal, 8, 10, 10, "1234567890"},
    {F::Edit8H10DR, "Edit8H10DR", "8H10DR", K::Decimal, C::Reversed, 8, 10, 10, "1234567890"},
    {F::Edit9H10D, "Edit9H10D", "9H10D", K::Decimal, C::Normal, 9, 10, 10, "1234567890"},
    {F::Edit9H10DR, "Edit9H10DR", "9H10DR", K::Decimal, C::Reversed, 9, 10, 10, "1234567890"},
    {F::Panel10H7D, "Panel10H7D", "10H7D", K::Panel, C::Normal, 10, 7, 0, ""},
    {F::Panel10H7DR, "Panel10H7DR", "10H7DR", K::Panel, C::Reversed, 10, 7, 0, ""},
    {F::Edit10H13D, "Edit10H13D", "10H13D", K::Decimal, C::Normal, 10, 13, 13, "1234567890123"},
    {F::Edit10H13DR, "Edit10H13DR", "10H13DR", K::Decimal, C::Reversed, 10, 13, 13, "1234567890123"},
    {F::Edit12H15D, "Edit12H15D", "12H15D", K::Decimal, C::Normal, 12, 15, 15, "123456789012345"},
    {F::Edit12H15DR, "Edit12H15DR", "12H15DR", K::Decimal, C::Reversed, 12, 15, 15, "123456789012345"},
    {F::Edit14H17D, "Edit14H17D", "14H17D", K::Decimal, C::Normal, 14, 17, 17, "12345678901234567"},
    {F::Edit14H17DR, "Edit14H17DR", "14H17DR", K::Decimal, C::Reversed, 14, 17, 17, "12345678901234567"},
    {F::Edit16H20D, "Edit16H20D", "16H20D", K::Decimal, C::Normal, 16, 20, 20, "12345678901234567890"},
    {F::Edit16H20DR, "Edit16H20DR", "16H20DR", K::Decimal, C::Reversed, 16, 20, 20, "12345678901234567890"},
    {F::EditWEG24A, "EditWEG24A", "WEG24A", K::Wiegand24, C::Normal, 6, 0, 9, "123,45678"},
    {F::EditWEG24AR, "EditWEG24AR", "WEG24AR", K::Wiegand24, C::Reversed, 6, 0, 9, "123,45678"},
    {F::EditWEG32A, "EditWEG32A", "WEG32A", K::Wiegand32, C::Normal, 8, 0, 11, "12345,67890"},
    {F::EditWEG32AR, "EditWEG32AR", "WEG32AR", K::Wiegand32, C::Reversed, 8, 0, 11, "12345,67890"},
}};

constexpr bool TableInEnumOrder() {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (static_cast<std::size_t>(kFields[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(TableInEnumOrder(), "the field table must follow the order of FieldId");
} // namespace detail

inline std::size_t Index(FieldId id) {
    return static_cast<std::size_t>(id);
}
// In the header so that the recalculation and the key rules, which ask per key and per field, need no call.
inline const FieldInfo& Info(FieldId id) {
    return detail::kFields[Index(id)];
}
inline const std::array<FieldInfo, kFieldCount>& AllFields() {
    return detail::kFields;
}

// The other column's field of the same form; EditDane has no twin and gives itself.
inline FieldId Twin(FieldId id) {
    if (id == FieldId::EditDane) {
        return id;
    }
    // Every form is stored as a normal/reversed pair on consecutive positions starting at EditHex.
    const std::size_t i = Index(id);
    return static_cast<FieldId>(i % 2 == 1 ? i + 1 : i - 1);
}

inline bool IsEditBox(FieldId id) {
    return Info(id).kind != FieldKind::Panel;
}
inline bool IsWiegand(FieldId id) {
    const FieldKind k = Info(id).kind;
    return k == FieldKind::Wiegand24 || k == FieldKind::Wiegand32;
}

// The length of a field's text in characters, as the edit box counts it: the text is UTF-8, so a non-ASCII
// character counts once, not once per byte.
std::size_t CharacterCount(std::string_view utf8);

// The character starting at `at` in UTF-8 text, moving `at` past it; a malformed sequence is one U+FFFD per byte.
char32_t NextCharacter(std::string_view text, std::size_t& at);
// Appends `c` to UTF-8 text.
void AppendUtf8(std::string& out, char32_t c);

// Whether the text has fewer than `n` characters; a text of fewer than `n` bytes needs no counting, which is the
// common case while a box is being typed into.
inline bool FewerCharactersThan(std::string_view utf8, int n) {
    return static_cast<long long>(utf8.size()) < n || static_cast<long long>(CharacterCount(utf8)) < n;
}

// Whether every character of the text is one the field's rules can read (blanks and control characters at either
// end aside, which the recalculation trims): hexadecimal digits and "x" in either case for the data and code
// fields, digits for the decimal fields, digits and the comma for the Wiegand fields.
bool HoldsOnlyReadableCharacters(FieldKind kind, std::string_view text);
// The byte offset of the first character the field's rules cannot read (blanks at either end aside), or npos.
std::size_t FirstUnreadable(FieldKind kind, std::string_view text);

// Looks a field up by its short name ("Hex", "8H10DR", "WEG24A"), ignoring ASCII case.
std::optional<FieldId> FieldByShortName(std::string_view name);

} // namespace codarvine
