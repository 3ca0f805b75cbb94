// The texts of csv fields and JSON strings: quoted or escaped only where a character needs it. The common case, a
// field of digits and letters, is copied eight characters at a time and inline; a text that needs care takes a call
// of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace codarvine {

// Whether a field holding a comma is quoted where another character separates the fields: the programs' rows quote
// it (a reader that parts them at commas still finds every column); the list's export for a spreadsheet does not.
enum class CsvCommas { Quoted, Plain };

// JSON string contents for any bytes: escapes, and invalid UTF-8 as U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);
// One CSV field, quoted when it holds a quote, a line break or `separator` (or a comma, as `commas` says).
void AppendCsvField(std::string& out, std::string_view text, char separator = ',',
                    CsvCommas commas = CsvCommas::Quoted);

// Room that a JSON string of `text` may take: every byte as a six-character escape, and the two quotes.
constexpr std::size_t JsonRoom(std::string_view text) {
    return 6 * text.size() + 2;
}
// Room that a CSV field of `text` may take: every character doubled, two quotes and a separator.
constexpr std::size_t CsvRoom(std::string_view text) {
    return 2 * text.size() + 3;
}

namespace escapes {

// Eight characters at a time: whether any byte of a word is below `n` (n at most 0x80), or equals `c`. Each answer
// is exact: a byte's subtraction borrows from the next only when that byte itself answers yes.
constexpr std::uint64_t kEveryByte = 0x0101010101010101U;
constexpr std::uint64_t kHighBits = 0x8080808080808080U;
constexpr std::uint64_t AnyByteBelow(std::uint64_t word, unsigned n) {
    return (word - kEveryByte * n) & ~word & kHighBits;
}
constexpr std::uint64_t AnyByteIs(std::uint64_t word, char c) {
    return AnyByteBelow(word ^ (kEveryByte * static_cast<unsigned char>(c)), 1);
}

// Copies the text to `to` eight characters at a time while `test` says no for each word of them, and moves `to`
// past the copy; returns false, with `to` where it was, as soon as a word has a character `test` says yes to (part
// of the text may then be written after `to`). The last word of a longer text overlaps the one before it; a text
// shorter than a word is filled out with `filler`, a character `test` says no to.
template <typename Test> bool CopyWhilePlain(char*& to, std::string_view text, char filler, Test test) {
    const std::size_t n = text.size();
    std::uint64_t word = 0;
    if (n < 8) {
        word = kEveryByte * static_cast<unsigned char>(filler);
        for (std::size_t i = 0; i < n; ++i) {
            word = (word << 8) | static_cast<unsigned char>(text[i]);
            to[i] = text[i];
        }
        if (test(word)) {
            return false;
        }
        to += n;
        return true;
    }
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        if (test(word)) {
            return false;
        }
        std::memcpy(to + i, &word, 8);
    }
    std::memcpy(&word, text.data() + n - 8, 8);
    if (test(word)) {
        return false;
    }
    std::memcpy(to + n - 8, &word, 8);
    to += n;
    return true;
}

// A word in which some character is at most ",": every character that makes a CSV field quoted is. Field texts are
// digits, letters and "x", so nearly every field is copied without a look at each character.
constexpr bool MayNeedCsvQuotes(std::uint64_t word) {
    static_assert(',' > '"' && ',' > '\r' && ',' > '\n');
    return AnyByteBelow(word, ',' + 1) != 0;
}

// A word with a character that does not go into a JSON string as it is: a control character, quote, backslash or
// byte of a non-ASCII character (which is checked on its own).
constexpr bool NeedsJsonCare(std::uint64_t word) {
    return ((word & kHighBits) | AnyByteBelow(word, 0x20) | AnyByteIs(word, '"') | AnyByteIs(word, '\\')) != 0;
}

// PutCsvField for a text that may need quotes; `separator` makes a field quoted besides the comma.
char* PutCsvFieldWithCare(char* to, std::string_view text, char separator = ',', CsvCommas commas = CsvCommas::Quoted);
// PutJsonString for a text with characters that need escaping or checking; `to` is past the opening quote.
char* PutJsonStringWithCare(char* to, std::string_view text);

} // namespace escapes

// Writes one CSV field at `to`, which has CsvRoom(text) characters of room; returns the end.
inline char* PutCsvField(char* to, std::string_view text) {
    if (escapes::CopyWhilePlain(to, text, '0', [](std::uint64_t word) { return escapes::MayNeedCsvQuotes(word); })) {
        return to;
    }
    return escapes::PutCsvFieldWithCare(to, text);
}

// The same for a csv file whose fields are separated by `separator` (a field holding it is quoted, and one holding a
// comma as `commas` says).
inline char* PutCsvField(char* to, std::string_view text, char separator, CsvCommas commas = CsvCommas::Quoted) {
    if (separator == ',') {
        return PutCsvField(to, text);
    }
    if (escapes::CopyWhilePlain(to, text, '0', [separator](std::uint64_t word) {
            return escapes::MayNeedCsvQuotes(word) || escapes::AnyByteIs(word, separator) != 0;
        })) {
        return to;
    }
    return escapes::PutCsvFieldWithCare(to, text, separator, commas);
}

// Writes `text` as a JSON string at `to`, which has JsonRoom(text) characters of room; returns the end.
inline char* PutJsonString(char* to, std::string_view text) {
    *to++ = '"';
    if (escapes::CopyWhilePlain(to, text, 'x', [](std::uint64_t word) { return escapes::NeedsJsonCare(word); })) {
        *to++ = '"';
        return to;
    }
    return escapes::PutJsonStringWithCare(to, text);
}

} // namespace codarvine
