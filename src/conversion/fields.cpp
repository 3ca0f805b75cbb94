#include "fields.h"

#include <algorithm>

namespace codarvine {

namespace {

using K = FieldKind;
using C = Column;
using F = FieldId;

constexpr std::array<FieldInfo, kFieldCount> kFields{{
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

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

const FieldInfo& Info(FieldId id) {
    return kFields[Index(id)];
}

const std::array<FieldInfo, kFieldCount>& AllFields() {
    return kFields;
}

FieldId Twin(FieldId id) {
    if (id == FieldId::EditDane) {
        return id;
    }
    // Every form is stored as a normal/reversed pair on consecutive positions starting at EditHex.
    const std::size_t i = Index(id);
    return static_cast<FieldId>(i % 2 == 1 ? i + 1 : i - 1);
}

bool IsEditBox(FieldId id) {
    return Info(id).kind != FieldKind::Panel;
}

bool IsWiegand(FieldId id) {
    const FieldKind k = Info(id).kind;
    return k == FieldKind::Wiegand24 || k == FieldKind::Wiegand32;
}

bool IsReversed(FieldId id) {
    return Info(id).column == Column::Reversed;
}

std::size_t CharacterCount(std::string_view utf8) {
    // Every character has exactly one byte that is not a continuation byte (10xxxxxx).
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool HoldsOnlyReadableCharacters(FieldKind kind, std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    const auto readable = [kind](char c) {
        const bool digit = c >= '0' && c <= '9';
        switch (kind) {
        case FieldKind::Data:
        case FieldKind::Code:
            return digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'x' || c == 'X';
        case FieldKind::Decimal:
            return digit;
        case FieldKind::Wiegand24:
        case FieldKind::Wiegand32:
            return digit || c == ',';
        case FieldKind::Panel:
            break;
        }
        return false;
    };
    return std::all_of(text.begin(), text.end(), readable);
}

std::optional<FieldId> FieldByShortName(std::string_view name) {
    for (const FieldInfo& f : kFields) {
        if (f.shortName.size() == name.size() &&
            std::equal(name.begin(), name.end(), f.shortName.begin(),
                       [](char a, char b) { return LowerAscii(a) == LowerAscii(b); })) {
            return f.id;
        }
    }
    return std::nullopt;
}

} // namespace codarvine
