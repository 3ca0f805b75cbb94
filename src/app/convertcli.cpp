#include "convertcli.h"

#include "reportformat.h"
#include "standardselection.h"
#include "typing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

namespace codarvine {

namespace {

constexpr std::string_view kInputFields =
    "Dane Hex HexR 6H8D 6H8DR 8H10D 8H10DR 9H10D 9H10DR 10H13D 10H13DR 12H15D 12H15DR 14H17D 14H17DR 16H20D "
    "16H20DR WEG24A WEG24AR WEG32A WEG32AR";

CliOptions Usage(std::string message) {
    CliOptions o;
    o.command = CliCommand::UsageError;
    o.error = std::move(message);
    return o;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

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

CliOptions ParseCommandLine(const std::vector<std::string>& args, const ChipCatalogue& catalogue) {
    CliOptions o;
    bool haveStandard = false;
    bool onlyValues = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (onlyValues || arg.size() < 2 || arg[0] != '-') {
            o.values.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyValues = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            o.command = CliCommand::Help;
            return o;
        }
        if (arg == "--version") {
            o.command = CliCommand::Version;
            return o;
        }
        if (arg == "--list-standards") {
            o.command = CliCommand::ListStandards;
            continue;
        }
        // Options with a value: "--name VALUE" or "--name=VALUE".
        std::string name = arg;
        std::string value;
        if (const std::size_t eq = arg.find('='); eq != std::string::npos && StartsWith(arg, "--")) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else if (name == "--standard" || name == "--chip" || name == "--from" || name == "--format") {
            if (i + 1 >= args.size()) {
                return Usage("option " + name + " needs a value");
            }
            value = args[++i];
        } else {
            return Usage("unknown option " + arg + " (use -- before a value that begins with -)");
        }

        if (name == "--standard" || name == "--chip") {
            if (haveStandard) {
                return Usage("give one of --standard and --chip, once");
            }
            haveStandard = true;
            int entry = -1;
            if (name == "--standard") {
                entry = FindEntryByName(catalogue, value);
                if (entry < 0) {
                    return Usage("unknown standard \"" + value + "\" (see --list-standards)");
                }
            } else {
                std::int32_t chip = 0;
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), chip);
                if (ec != std::errc() || end != value.data() + value.size()) {
                    return Usage("chip type \"" + value + "\" is not a number");
                }
                entry = FindEntryByChipType(catalogue, chip);
                if (entry < 0) {
                    return Usage("no standard lists chip type " + value + " (see --list-standards)");
                }
            }
            o.entry = entry;
        } else if (name == "--from") {
            const std::optional<FieldId> field = FieldByShortName(value);
            if (!field || !IsEditBox(*field)) {
                return Usage("unknown field \"" + value + "\"; one of: " + std::string(kInputFields));
            }
            o.from = *field;
        } else if (name == "--format") {
            if (value == "text") {
                o.format = OutputFormat::Text;
            } else if (value == "json") {
                o.format = OutputFormat::Json;
            } else if (value == "csv") {
                o.format = OutputFormat::Csv;
            } else {
                return Usage("unknown format \"" + value + "\"; one of: text json csv");
            }
        } else {
            return Usage("unknown option " + name);
        }
    }
    return o;
}

std::string UsageText() {
    return "Usage: codarvine-convert [--standard NAME | --chip N] [--from FIELD] [--format text|json|csv] "
           "[VALUE...]\n"
           "       codarvine-convert --list-standards | --help | --version\n"
           "\n"
           "Converts RFID, NFC and 1-Wire tag numbers into every form: data, hexadecimal code, the decimal xHyD\n"
           "numbers and the Wiegand pairs, in normal and reversed byte order.\n"
           "\n"
           "  --standard NAME  chip standard by its name in the list (case ignored); default: the first entry\n"
           "  --chip N         chip standard by the reader's chip type number\n"
           "  --from FIELD     the field each VALUE is typed into (default Hex), one of:\n"
           "                   " +
           std::string(kInputFields) +
           "\n"
           "  --format F       text (default), json (one object per line) or csv\n"
           "  --list-standards the chip standards: position, chip type numbers, name\n"
           "\n"
           "Each VALUE is typed into the field as a user would type it, then Enter is pressed. Without VALUE\n"
           "arguments the values are read from standard input, one per line.\n"
           "Exit status: 0 every value was read, 1 some value could not be read, 2 usage error.\n";
}

std::string StandardsListing(const ChipCatalogue& catalogue) {
    std::string out;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        std::string types;
        for (std::int32_t t : catalogue[i].ChipTypes) {
            if (!types.empty()) {
                types.push_back(',');
            }
            types.append(std::to_string(t));
        }
        std::string position = std::to_string(i + 1);
        out.append(position.size() < 2 ? 2 - position.size() : 0, ' ').append(position).append("  ");
        out.append(types).append(types.size() < 8 ? 8 - types.size() : 0, ' ').append("  ");
        out.append(catalogue[i].Name).push_back('\n');
    }
    return out;
}

namespace {

// Characters that a JSON string holds as they are: printable ASCII except the quote and the backslash.
constexpr std::array<bool, 256> kJsonPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) {
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    }
    return plain;
}();

// Characters that make a CSV field quoted.
constexpr std::array<unsigned char, 256> kCsvSpecial = [] {
    std::array<unsigned char, 256> special{};
    special[','] = special['"'] = special['\r'] = special['\n'] = 1;
    return special;
}();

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
bool MayNeedCsvQuotes(std::uint64_t word) {
    static_assert(',' > '"' && ',' > '\r' && ',' > '\n');
    return AnyByteBelow(word, ',' + 1) != 0;
}

// Room that a CSV field of `text` may take: every character doubled, two quotes and a separator.
std::size_t CsvRoom(std::string_view text) {
    return 2 * text.size() + 3;
}

// PutCsvField for a text that may need quotes.
char* PutCsvFieldWithCare(char* to, std::string_view text) {
    unsigned char special = 0;
    for (char c : text) {
        special |= kCsvSpecial[static_cast<unsigned char>(c)];
    }
    if (special == 0) {
        return std::copy(text.begin(), text.end(), to);
    }
    *to++ = '"';
    for (char c : text) {
        if (c == '"') {
            *to++ = '"';
        }
        *to++ = c;
    }
    *to++ = '"';
    return to;
}

// Writes one CSV field at `to`, which has CsvRoom(text) characters of room; returns the end.
inline char* PutCsvField(char* to, std::string_view text) {
    if (CopyWhilePlain(to, text, '0', [](std::uint64_t word) { return MayNeedCsvQuotes(word); })) {
        return to;
    }
    return PutCsvFieldWithCare(to, text);
}

} // namespace

namespace {

// Room that a JSON string of `text` may take: every byte as a six-character escape, and the two quotes.
std::size_t JsonRoom(std::string_view text) {
    return 6 * text.size() + 2;
}

// A word with a character that does not go into a JSON string as it is: a control character, quote, backslash or
// byte of a non-ASCII character (which is checked on its own).
bool NeedsJsonCare(std::uint64_t word) {
    return ((word & kHighBits) | AnyByteBelow(word, 0x20) | AnyByteIs(word, '"') | AnyByteIs(word, '\\')) != 0;
}

// PutJsonString for a text with characters that need escaping or checking; `to` is past the opening quote.
char* PutJsonStringWithCare(char* to, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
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
            *to++ = kHex[c >> 4];
            *to++ = kHex[c & 0xF];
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

// Writes `text` as a JSON string at `to`, which has JsonRoom(text) characters of room; returns the end.
inline char* PutJsonString(char* to, std::string_view text) {
    *to++ = '"';
    if (CopyWhilePlain(to, text, 'x', [](std::uint64_t word) { return NeedsJsonCare(word); })) {
        *to++ = '"';
        return to;
    }
    return PutJsonStringWithCare(to, text);
}

} // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.resize(start + JsonRoom(text));
    out.resize(static_cast<std::size_t>(PutJsonString(out.data() + start, text) - out.data()));
}

void AppendCsvField(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.resize(start + CsvRoom(text));
    out.resize(static_cast<std::size_t>(PutCsvField(out.data() + start, text) - out.data()));
}

Converter::Converter(const ChipCatalogue& catalogue, int entry, FieldId from, OutputFormat format)
    : m_catalogue(catalogue), m_entry(entry), m_from(from), m_format(format) {
    StartUp(m_fresh, m_catalogue);
    SelectStandard(m_fresh, m_catalogue, m_entry);
    // The parts of a JSON line that are the same for every value: the standard does not change while typing.
    for (const bool ok : {false, true}) {
        std::string& after = m_jsonAfterOk[ok ? 1 : 0];
        after = ok ? ",\"ok\":true,\"standard\":" : ",\"ok\":false,\"standard\":";
        AppendJsonString(after, m_catalogue[static_cast<std::size_t>(m_entry)].Name);
        after.append(",\"chipType\":").append(std::to_string(m_fresh.FChipType));
        after.append(",\"from\":\"").append(Info(m_from).shortName).append("\",\"fields\":{");
    }
    for (const FieldInfo& f : AllFields()) {
        std::string& key = m_jsonFieldKey[Index(f.id)];
        key = f.id == FieldId::EditDane ? "\"" : ",\"";
        key.append(f.shortName).append("\":{\"text\":");
    }
}

std::string CsvHeader(const std::vector<std::string_view>& leading) {
    std::string out;
    for (std::string_view name : leading) {
        AppendCsvField(out, name);
        out.push_back(',');
    }
    for (const FieldInfo& f : AllFields()) {
        out.append(f.shortName).push_back(',');
    }
    out.back() = '\r';
    out.push_back('\n');
    return out;
}

void AppendCsvRow(std::string& out, const std::vector<std::string_view>& leading, const FieldModel& model) {
    for (std::string_view value : leading) {
        AppendCsvField(out, value);
        out.push_back(',');
    }
    for (const FieldInfo& f : AllFields()) {
        AppendCsvField(out, model.text(f.id));
        out.push_back(',');
    }
    out.back() = '\r';
    out.push_back('\n');
}

void AppendJsonFields(std::string& out, const FieldModel& model) {
    out.append("\"fields\":{");
    for (const FieldInfo& f : AllFields()) {
        if (f.id != FieldId::EditDane) {
            out.push_back(',');
        }
        out.push_back('"');
        out.append(f.shortName).append("\":{\"text\":");
        AppendJsonString(out, model.text(f.id));
        out.append(",\"hint\":");
        AppendJsonString(out, model[f.id].hint);
        out.push_back('}');
    }
    out.push_back('}');
}

void AppendTextRecord(std::string& out, const FieldModel& model, std::string_view standardName) {
    for (const std::string& line : ReportBodyLines(model, standardName)) {
        out.append(line).push_back('\n');
    }
}

std::string Converter::header() const {
    return m_format == OutputFormat::Csv ? CsvHeader({"input", "ok"}) : std::string();
}

bool Converter::convert(std::string_view value, std::string& out) {
    m_working = m_fresh;
    const bool ok = EnterValue(m_working, m_from, value);
    const std::string& standard = m_catalogue[static_cast<std::size_t>(m_entry)].Name;
    switch (m_format) {
    case OutputFormat::Text:
        if (m_converted > 0) {
            out.push_back('\n');
        }
        AppendTextRecord(out, m_working, standard);
        break;
    case OutputFormat::Json: {
        // As for csv: the line is written straight into room made for it, the fixed parts taken ready-made.
        std::size_t room = 16 + JsonRoom(value) + m_jsonAfterOk[0].size();
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            room +=
                m_jsonFieldKey[i].size() + 16 + JsonRoom(m_working.fields[i].text) + JsonRoom(m_working.fields[i].hint);
        }
        char* const line = Scratch(room);
        char* to = line;
        const auto put = [&to](std::string_view s) { to = std::copy(s.begin(), s.end(), to); };
        put("{\"input\":");
        to = PutJsonString(to, value);
        put(m_jsonAfterOk[ok ? 1 : 0]);
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            put(m_jsonFieldKey[i]);
            to = PutJsonString(to, m_working.fields[i].text);
            put(",\"hint\":");
            to = PutJsonString(to, m_working.fields[i].hint);
            *to++ = '}';
        }
        put("}}\n");
        out.append(line, static_cast<std::size_t>(to - line));
        break;
    }
    case OutputFormat::Csv: {
        // The row is written straight into room made for it beforehand.
        std::size_t room = CsvRoom(value) + 8; // ",false" and the line end
        for (const FieldState& f : m_working.fields) {
            room += CsvRoom(f.text);
        }
        char* const line = Scratch(room);
        char* to = PutCsvField(line, value);
        const std::string_view okText = ok ? ",true" : ",false";
        to = std::copy(okText.begin(), okText.end(), to);
        for (const FieldInfo& f : AllFields()) {
            *to++ = ',';
            to = PutCsvField(to, m_working.text(f.id));
        }
        *to++ = '\r';
        *to++ = '\n';
        out.append(line, static_cast<std::size_t>(to - line));
        break;
    }
    }
    ++m_converted;
    return ok;
}

char* Converter::Scratch(std::size_t room) {
    if (room > m_scratchSize) {
        m_scratchSize = std::max(room, 2 * m_scratchSize);
        m_scratch = std::make_unique<char[]>(m_scratchSize);
    }
    return m_scratch.get();
}

std::string Converter::readError(std::string_view value) const {
    return "codarvine-convert: cannot read \"" + std::string(value) + "\" as " + std::string(Info(m_from).shortName);
}

} // namespace codarvine
