#include "convertcli.h"

#include "reportformat.h"
#include "standardselection.h"
#include "typing.h"

#include <algorithm>
#include <charconv>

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

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text[0]);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            out.append("\\u00").push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        } else if (c >= 0x80) {
            const std::size_t n = Utf8SequenceLength(text);
            if (n == 0) {
                out.append("\\ufffd");
                text.remove_prefix(1);
                continue;
            }
            out.append(text.substr(0, n));
            text.remove_prefix(n);
            continue;
        } else {
            out.push_back(static_cast<char>(c));
        }
        text.remove_prefix(1);
    }
    out.push_back('"');
}

void AppendCsvField(std::string& out, std::string_view text) {
    // One pass over the text (find_first_of would search the set of four once for every character).
    const auto needsQuotes = [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; };
    if (std::none_of(text.begin(), text.end(), needsQuotes)) {
        out.append(text);
        return;
    }
    out.push_back('"');
    for (char c : text) {
        if (c == '"') {
            out.push_back('"');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

Converter::Converter(const ChipCatalogue& catalogue, int entry, FieldId from, OutputFormat format)
    : m_catalogue(catalogue), m_entry(entry), m_from(from), m_format(format) {
    StartUp(m_fresh, m_catalogue);
    SelectStandard(m_fresh, m_catalogue, m_entry);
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
    case OutputFormat::Json:
        out.append("{\"input\":");
        AppendJsonString(out, value);
        out.append(ok ? ",\"ok\":true,\"standard\":" : ",\"ok\":false,\"standard\":");
        AppendJsonString(out, standard);
        out.append(",\"chipType\":").append(std::to_string(m_working.FChipType));
        out.append(",\"from\":\"").append(Info(m_from).shortName).append("\",");
        AppendJsonFields(out, m_working);
        out.append("}\n");
        break;
    case OutputFormat::Csv:
        AppendCsvRow(out, {value, ok ? "true" : "false"}, m_working);
        break;
    }
    ++m_converted;
    return ok;
}

std::string Converter::readError(std::string_view value) const {
    return "codarvine-convert: cannot read \"" + std::string(value) + "\" as " + std::string(Info(m_from).shortName);
}

} // namespace codarvine
