#include "outputs/textescapes.h"

#include "chiptypes/hextext.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace codarvine::escapes {

namespace {

// Characters that a JSON string holds as they are: printable ASCII except the quote and the backslash.
constexpr std::array<bool, 256> kJsonPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) {
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    }
    return plain;
}();

// Length of the valid UTF-8 sequence at the start of `s`, or 0.
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t n = 0;
    unsigned lowest = 0;
    if (b0 < 0x80) {
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        lowest = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        lowest = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n) {
        return 0;
    }
    unsigned cp = b0 & (0x7FU >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3FU);
    }
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

} // namespace

char* PutCsvFieldWithCare(char* to, std::string_view text, char separator, CsvCommas commas) {
    if (text.empty()) {
        return to;
    }
    const char comma = commas == CsvCommas::Quoted ? ',' : separator;
    // Eight characters at a time: a Wiegand field's comma is the usual reason to be here, and its digits need no look
    // of their own. A text shorter than a word is filled out with its own first character, which changes no answer.
    std::uint64_t quotes = 0;
    std::uint64_t others = 0;
    const auto look = [&](std::uint64_t word) {
        quotes |= AnyByteIs(word, '"');
        others |= AnyByteIs(word, '\r') | AnyByteIs(word, '\n') | AnyByteIs(word, separator) | AnyByteIs(word, comma);
    };
    const std::size_t n = text.size();
    std::uint64_t word = 0;
    if (n < 8) {
        word = kEveryByte * static_cast<unsigned char>(text[0]);
        std::memcpy(&word, text.data(), n);
        look(word);
    } else {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&word, text.data() + i, 8);
            look(word);
        }
        std::memcpy(&word, text.data() + n - 8, 8);
        look(word);
    }
    if ((quotes | others) == 0) {
        return std::copy(text.begin(), text.end(), to);
    }
    *to++ = '"';
    if (quotes == 0) {
        to = std::copy(text.begin(), text.end(), to);
    } else {
        for (char c : text) {
            if (c == '"') {
                *to++ = '"';
            }
            *to++ = c;
        }
    }
    *to++ = '"';
    return to;
}

char* PutJsonStringWithCare(char* to, std::string_view text) {
    const auto put = [&to](std::string_view s) { to = std::copy(s.begin(), s.end(), to); };
    while (!text.empty()) {
        // The run of characters that need nothing goes in as a whole.
        std::size_t plain = 0;
        while (plain < text.size() && kJsonPlain[static_cast<unsigned char>(text[plain])]) {
            ++plain;
        }
        put(text.substr(0, plain));
        text.remove_prefix(plain);
        if (text.empty()) {
            break;
        }
        const auto c = static_cast<unsigned char>(text[0]);
        std::size_t used = 1;
        if (c == '"' || c == '\\') {
            *to++ = '\\';
            *to++ = static_cast<char>(c);
        } else if (c < 0x20) {
            put("\\u00");
            to = PutHexByte(to, c, HexLetters::Lower);
        } else if (const std::size_t n = Utf8SequenceLength(text); n == 0) {
            put("\\ufffd");
        } else {
            put(text.substr(0, n));
            used = n;
        }
        text.remove_prefix(used);
    }
    *to++ = '"';
    return to;
}

} // namespace codarvine::escapes

namespace codarvine {

void AppendJsonString(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.resize(start + JsonRoom(text));
    out.resize(static_cast<std::size_t>(PutJsonString(out.data() + start, text) - out.data()));
}

void AppendCsvField(std::string& out, std::string_view text, char separator, CsvCommas commas) {
    const std::size_t start = out.size();
    out.resize(start + CsvRoom(text));
    out.resize(static_cast<std::size_t>(PutCsvField(out.data() + start, text, separator, commas) - out.data()));
}

} // namespace codarvine
