/*
 * Turns JSON text into a tree of values in one pass, with a single cursor that moves forward
 * through a parser made for one reading. ReadJson runs the parser: parseValue picks a branch by
 * the first character, and objects and arrays call it again for what they hold. The first failure
 * stores its message and returns false, which each caller hands up at once, so that the result
 * carries that message and the line reached. Numbers, strings and the words true and false are
 * kept as text, so the caller does any conversion.
 */
#include "conversion/jsontext.h"

#include "chiptypes/hextext.h"

#include <utility>

namespace codarvine {

namespace {

// Bounds the recursion between parseValue, parseObject and parseArray, so that deeply nested text
// gives an error instead of exhausting the stack. The outermost value has depth 0: a number inside
// 64 arrays is read at depth 64 and accepted, inside 65 it is refused.
constexpr int kMaxDepth = 64;

class JsonParser {
public:
    // Keeps only a view, so the characters must outlive the parser. The values read from them own
    // copies of their text.
    explicit JsonParser(std::string_view text) : m_text(text) {}

    JsonReading read() {
        JsonReading reading;
        skipBlanks();
        if (!parseValue(reading.value, 0)) {
            return fail();
        }
        skipBlanks();
        // Blanks and line ends may follow the value, but nothing else: "1 2" stops here with the
        // cursor on the 2.
        if (m_pos != m_text.size()) {
            m_error = "text after the end of the JSON value";
            return fail();
        }
        reading.ok = true;
        return reading;
    }

private:
    // Builds a new reading, so a tree that was half filled when the error came is not handed out.
    JsonReading fail() const {
        JsonReading reading;
        reading.errorLine = m_line;
        reading.error = m_error;
        return reading;
    }

    // Returns false so that a parse step can store its message and give up in one statement.
    bool error(std::string message) {
        m_error = std::move(message);
        return false;
    }

    // The one place that counts lines. That is enough because a line end elsewhere is an error, in
    // a string too.
    void skipBlanks() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                ++m_line;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
            ++m_pos;
        }
    }

    // Near the end of the text substr gives a shorter piece, which then differs from the word, so
    // "tru" fails without reading past the end.
    bool literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) {
            return error("a value was expected");
        }
        m_pos += word.size();
        return true;
    }

    bool parseValue(JsonValue& value, int depth) {
        if (depth > kMaxDepth) {
            return error("nested too deeply");
        }
        // Taken before the value is parsed, so an object or array carries the line of its opening
        // bracket. Callers skip blanks first for this reason.
        value.line = m_line;
        if (m_pos >= m_text.size()) {
            return error("the text ends where a value was expected");
        }
        switch (m_text[m_pos]) {
        case '{':
            value.kind = JsonValue::Kind::Object;
            return parseObject(value, depth);
        case '[':
            value.kind = JsonValue::Kind::Array;
            return parseArray(value, depth);
        case '"':
            value.kind = JsonValue::Kind::String;
            return parseString(value.text);
        case 't':
            value.kind = JsonValue::Kind::Bool;
            value.text = "true";
            return literal("true");
        case 'f':
            value.kind = JsonValue::Kind::Bool;
            value.text = "false";
            return literal("false");
        case 'n':
            value.kind = JsonValue::Kind::Null;
            return literal("null");
        default:
            value.kind = JsonValue::Kind::Number;
            return parseNumber(value.text);
        }
    }

    bool parseObject(JsonValue& value, int depth) {
        ++m_pos; // '{'
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return true;
        }
        // After a comma the loop demands another key, so {"a":1,} fails at the closing brace.
        while (true) {
            skipBlanks();
            if (m_pos >= m_text.size() || m_text[m_pos] != '"') {
                return error("a key in double quotes was expected");
            }
            std::string key;
            if (!parseString(key)) {
                return false;
            }
            skipBlanks();
            if (m_pos >= m_text.size() || m_text[m_pos] != ':') {
                return error("':' was expected after the key \"" + key + "\"");
            }
            ++m_pos;
            skipBlanks();
            JsonValue member;
            if (!parseValue(member, depth + 1)) {
                return false;
            }
            // Members keep the order of the text, and a repeated key is added again rather than
            // replacing the earlier one.
            value.members.push_back({std::move(key), std::move(member)});
            skipBlanks();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                return true;
            }
            return error("',' or '}' was expected");
        }
    }

    bool parseArray(JsonValue& value, int depth) {
        ++m_pos; // '['
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return true;
        }
        while (true) {
            skipBlanks();
            JsonValue item;
            // A closing bracket right after a comma, as in [1,], comes here as a value and is
            // refused by parseNumber.
            if (!parseValue(item, depth + 1)) {
                return false;
            }
            value.items.push_back(std::move(item));
            skipBlanks();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return true;
            }
            return error("',' or ']' was expected");
        }
    }

    // Three bytes are enough, since four hexadecimal digits reach at most FFFF. For example 0x104
    // gives C4 84: 0xC0 | 4, then 0x80 | 4.
    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // Appends to what it is given, so callers pass an empty string. Bytes other than quotes,
    // backslashes and line ends are copied unchanged, which keeps UTF-8 text intact.
    bool parseString(std::string& out) {
        ++m_pos; // opening quote
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') {
                return true;
            }
            if (c == '\n') {
                return error("a string runs past the end of its line");
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (m_pos >= m_text.size()) {
                // A backslash as the last character leaves the loop and is reported as an unclosed
                // string.
                break;
            }
            const char e = m_text[m_pos++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out.push_back(e);
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                unsigned code = 0;
                for (int i = 0; i < 4; ++i) {
                    // The end of the text counts as a bad digit, so a cut-off escape gives the
                    // same error.
                    const int v = m_pos < m_text.size() ? HexDigitValue(m_text[m_pos]) : -1;
                    if (v < 0) {
                        return error("\\u needs four hexadecimal digits");
                    }
                    code = code * 16 + static_cast<unsigned>(v);
                    ++m_pos;
                }
                appendUtf8(out, code); // a surrogate half stays as it is: no dump key or code needs one
                break;
            }
            default:
                return error(std::string("unknown escape \\") + e);
            }
        }
        return error("a string is not closed");
    }

    // Takes the longest run of digits, signs, points and exponent letters, and leaves what follows
    // to the caller: in "12," the comma stays for the array loop. An empty run means that the
    // character could not begin any value.
    bool parseNumber(std::string& out) {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if ((c < '0' || c > '9') && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E') {
                break;
            }
            ++m_pos;
        }
        out.assign(m_text.substr(start, m_pos - start));
        if (out.empty() || out == "-") {
            return error("a value was expected");
        }
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 1;
    std::string m_error;
};

} // namespace

// With a repeated key the first one wins. The pointer leads into this value's own members, so it
// holds only while they are neither changed nor destroyed.
const JsonValue* JsonValue::member(std::string_view key) const {
    for (const JsonMember& m : members) {
        if (m.key == key) {
            return &m.value;
        }
    }
    return nullptr;
}

JsonReading ReadJson(std::string_view text) {
    return JsonParser(text).read();
}

} // namespace codarvine
