/*
 * Holds the text rules of the fields: which bytes each kind can read, how UTF-8 is counted,
 * decoded and encoded, and how a short name finds its field. The readable bytes are a table built
 * at compile time, so a check costs one lookup per byte. No row allows a byte above 0x7F, so
 * non-ASCII text is unreadable in each kind of field.
 */
#include "conversion/fields.h"

#include <algorithm>

namespace codarvine {

namespace {

// The characters each kind of field can read, by FieldKind; a panel reads none.
constexpr std::array<std::array<bool, 256>, 6> kReadable = [] {
    // One row per FieldKind, indexed by its value: a new kind needs another row here.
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

// `at` must be below text.size(), as the lead byte is read without a check.
char32_t NextCharacter(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 1) {
        ++at;
        return lead;
    }
    // Length 0 is a stray continuation byte or a lead of 0xF8 and above; the second test catches a
    // sequence cut off by the end of the text.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2 82 AC
    // gives 0x2, then 0x82, then 0x20AC.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            // Only the lead is passed over, so the byte that broke the sequence is read again as a
            // possible lead.
            ++at;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return c;
}

// The bounds are what 7, 11 and 16 payload bits can hold; 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Trims by moving two offsets, so the result counts from the start of the untrimmed text: "  12a "
// in a decimal field gives 4. A blank between characters is unreadable; empty or all-blank text
// gives npos.
std::size_t FirstUnreadable(FieldKind kind, std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin])) {
        ++begin;
    }
    while (end > begin && blank(text[end - 1])) {
        --end;
    }
    const std::array<bool, 256>& readable = kReadable[static_cast<std::size_t>(kind)];
    for (std::size_t i = begin; i < end; ++i) {
        if (!readable[static_cast<unsigned char>(text[i])]) {
            return i;
        }
    }
    return std::string_view::npos;
}

bool HoldsOnlyReadableCharacters(FieldKind kind, std::string_view text) {
    return FirstUnreadable(kind, text) == std::string_view::npos;
}

std::optional<FieldId> FieldByShortName(std::string_view name) {
    for (const FieldInfo& f : AllFields()) {
        // Sizes are compared first because std::equal reads name.size() characters of shortName.
        if (f.shortName.size() == name.size() &&
            std::equal(name.begin(), name.end(), f.shortName.begin(),
                       [](char a, char b) { return LowerAscii(a) == LowerAscii(b); })) {
            return f.id;
        }
    }
    return std::nullopt;
}

} // namespace codarvine
