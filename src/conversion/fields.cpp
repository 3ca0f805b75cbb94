#include "conversion/fields.h"

#include <algorithm>

namespace codarvine {

namespace {

// The characters each kind of field can read, by FieldKind; a panel reads none.
constexpr std::array<std::array<bool, 256>, 6> kReadable = [] {
    std::array<std::array<bool, 256>, 6> readable{};
    const auto allow = [&readable](FieldKind kind, std::string_view chars) {
        for (char c : chars) {
            readable[static_cast<std::size_t>(kind)][static_cast<unsigned char>(c)] = true;
        }
    };
    constexpr std::string_view digits = "0123456789";
    for (FieldKind kind : {FieldKind::Data, FieldKind::Code}) {
        allow(kind, digits);
        allow(kind, "ABCDEFabcdefxX");
    }
    allow(FieldKind::Decimal, digits);
    for (FieldKind kind : {FieldKind::Wiegand24, FieldKind::Wiegand32}) {
        allow(kind, digits);
        allow(kind, ",");
    }
    return readable;
}();

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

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
    const std::array<bool, 256>& readable = kReadable[static_cast<std::size_t>(kind)];
    return std::all_of(text.begin(), text.end(),
                       [&readable](char c) { return readable[static_cast<unsigned char>(c)]; });
}

std::optional<FieldId> FieldByShortName(std::string_view name) {
    for (const FieldInfo& f : AllFields()) {
        if (f.shortName.size() == name.size() &&
            std::equal(name.begin(), name.end(), f.shortName.begin(),
                       [](char a, char b) { return LowerAscii(a) == LowerAscii(b); })) {
            return f.id;
        }
    }
    return std::nullopt;
}

} // namespace codarvine
