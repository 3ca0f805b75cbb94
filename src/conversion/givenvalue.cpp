#include "conversion/givenvalue.h"

#include "conversion/recalculation.h"

namespace codarvine {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0"; // e-mails and web pages put it around numbers

bool IsBlankAround(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimAround(std::string_view text) {
    for (;;) {
        if (!text.empty() && IsBlankAround(text.front())) {
            text.remove_prefix(1);
        } else if (text.starts_with(kNoBreakSpace)) {
            text.remove_prefix(kNoBreakSpace.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && IsBlankAround(text.back())) {
            text.remove_suffix(1);
        } else if (text.ends_with(kNoBreakSpace)) {
            text.remove_suffix(kNoBreakSpace.size());
        } else {
            break;
        }
    }
    return text;
}

bool IsBytePairSeparator(char c) {
    return c == ' ' || c == ':' || c == '-';
}

// "00 1A 2B", "00:1A:2B", "00-1A-2B": pairs of characters with one and the same separator between every two. Only
// then is the separator known to split bytes; anything else keeps its characters for the field's rules to refuse.
bool SplitIntoBytePairs(std::string_view text) {
    if (text.size() < 5 || (text.size() + 1) % 3 != 0 || !IsBytePairSeparator(text[2])) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separatorPlace = i % 3 == 2;
        if (separatorPlace ? text[i] != text[2] : IsBytePairSeparator(text[i]) || IsBlankAround(text[i])) {
            return false;
        }
    }
    return true;
}

std::string PrepareHexadecimal(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    std::string out;
    if (SplitIntoBytePairs(text)) {
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i % 3 != 2) {
                out.push_back(text[i]);
            }
        }
    } else {
        out.assign(text);
    }
    // As the hexadecimal key filter gives them: upper-case digits, lower-case placeholder. A text the field cannot
    // read is left as given, so that the user sees what came.
    if (HoldsOnlyReadableCharacters(FieldKind::Code, out)) {
        for (char& c : out) {
            c = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c == 'X' ? 'x' : c;
        }
    }
    return out;
}

bool IsWiegandSeparator(char c) {
    return c == ',' || c == ' ' || c == '-' || c == '.' || c == '_';
}

// Facility and card with one separator between them, as the Wiegand key filter makes any separator key the comma.
// Two or more separators are not guessed at.
std::string PrepareWiegand(std::string_view text) {
    std::string out(text);
    std::size_t separators = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (IsWiegandSeparator(out[i])) {
            ++separators;
            at = i;
        }
    }
    if (separators == 1) {
        out[at] = ',';
    }
    return out;
}

} // namespace

std::string PrepareValue(FieldId field, std::string_view given) {
    const std::string_view text = TrimAround(given);
    switch (Info(field).kind) {
    case FieldKind::Data:
    case FieldKind::Code:
        return PrepareHexadecimal(text);
    case FieldKind::Wiegand24:
    case FieldKind::Wiegand32:
        return PrepareWiegand(text);
    case FieldKind::Decimal:
    case FieldKind::Panel:
        break;
    }
    return std::string(text);
}

TextProblem FindTextProblem(FieldKind kind, int maxLength, std::string_view text) {
    TextProblem problem;
    std::size_t at = FirstUnreadable(kind, text);
    if (at != std::string_view::npos) {
        problem.kind = TextProblem::Kind::Unreadable;
        problem.character = NextCharacter(text, at);
        return problem;
    }
    // Every character a field reads is ASCII: the readable text counts its characters in bytes.
    const std::size_t length = TrimBlanks(text).size();
    const auto holds = static_cast<std::size_t>(maxLength < 0 ? 0 : maxLength);
    if (maxLength > 0 && length > holds) {
        problem.kind = TextProblem::Kind::TooLong;
        problem.excess = length - holds;
    }
    return problem;
}

std::string NamedCharacter(char32_t c) {
    std::string out;
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
        static constexpr std::string_view kHex = "0123456789ABCDEF";
        out.append("U+00");
        out.push_back(kHex[(c >> 4) & 0xF]);
        out.push_back(kHex[c & 0xF]);
        return out;
    }
    out.push_back('"');
    AppendUtf8(out, c);
    out.push_back('"');
    return out;
}

} // namespace codarvine
