/*
 * Turns the converter's command line into CliOptions and its values into rows. ParseCommandLine
 * gives each argument to a callback that checks it with the Take helpers, and the first mistake
 * becomes a usage error. A Converter prepares one starting model with the chosen standard; each
 * convert call copies it, enters the value into the chosen field, describes what the entry changed
 * and appends one row. The values in front of a row must come in the order in which LeadingColumns
 * declares them. Nothing here prints: rows, listings and messages are returned or appended as text
 * for the caller to write.
 */
#include "cli/convertcli.h"

#include "cli/commandline.h"
#include "conversion/standardselection.h"
#include "conversion/typing.h"
#include "outputs/textescapes.h"

#include <charconv>
#include <cstdint>

namespace codarvine {

namespace {

// Used by both the usage text and the unknown-field message. TakeField does not consult it, so a
// field that becomes acceptable there must be added here by hand.
constexpr std::string_view kInputFields =
    "Dane Hex HexR 6H8D 6H8DR 8H10D 8H10DR 9H10D 9H10DR 10H13D 10H13DR 12H15D 12H15DR 14H17D 14H17DR 16H20D "
    "16H20DR WEG24A WEG24AR WEG32A WEG32AR";

// An option has to be listed here and handled by name in ParseCommandLine. Without the entry here
// "--name VALUE" is an unknown option; without the branch there the callback answers
// UnknownOption.
const ArgumentRules kArguments{
    {"--standard", "--chip", "--from", "--format", "--input", "--column", "--delimiter", "--skip-lines", "--identify"},
    {"--list-standards", "--strict", "--no-header"},
    true,
    {{"-f", "--format"}, {"-s", "--standard"}, {"-i", "--input"}, {"-V", "--version"}}};

std::optional<std::string> TakeChip(const std::string& value, const ChipCatalogue& catalogue, int& entry) {
    std::int32_t chip = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), chip);
    // The end must be reached as well, because from_chars stops without an error at the first
    // character that does not fit: "12x" would otherwise pass as 12. A number too large for 32
    // bits comes back as an error code.
    if (ec != std::errc() || end != value.data() + value.size()) {
        return "chip type \"" + value + "\" is not a number";
    }
    // The result is stored before it is checked, so after an unknown chip type `entry` is negative
    // and must not be used as an index.
    entry = FindEntryByChipType(catalogue, chip);
    if (entry < 0) {
        return "no standard lists chip type " + value + " (see --list-standards)";
    }
    return std::nullopt;
}

std::optional<std::string> TakeField(const std::string& value, FieldId& from) {
    const std::optional<FieldId> field = FieldByShortName(value);
    // A known short name is not enough: the field must also be an edit box, since values are typed
    // into it.
    if (!field || !IsEditBox(*field)) {
        return "unknown field \"" + value + "\"; one of: " + std::string(kInputFields);
    }
    from = *field;
    return std::nullopt;
}

// `Number` is deduced from both `least` and `count`, so the limit has to be written in the field's
// own type, as with 1 for the column and 0L for the skipped lines. Text after the number, an
// overflow and a value below `least` all give the same message, and `count` keeps its old value
// then.
template <typename Number> std::optional<std::string> TakeCount(const Argument& a, Number least, Number& count) {
    Number n = 0;
    const auto [end, ec] = std::from_chars(a.value.data(), a.value.data() + a.value.size(), n);
    if (ec != std::errc() || end != a.value.data() + a.value.size() || n < least) {
        return "option " + a.name + " needs a number of at least " + std::to_string(least) + ", not \"" + a.value +
               "\"";
    }
    count = n;
    return std::nullopt;
}

std::optional<std::string> TakeDelimiter(const std::string& value, char& delimiter) {
    // A tab can be given as the word "tab" or as a backslash and a "t", for shells where a real
    // tab is awkward to type.
    const std::string d = value == "tab" || value == "\\t" ? std::string("\t") : value;
    // A quote or a line end as delimiter could not be told from csv's own quoting and row ends. A
    // byte from 0x80 up is only a piece of a UTF-8 character, and a whole such character already
    // fails the length test.
    if (d.size() != 1 || d[0] == '"' || d[0] == '\r' || d[0] == '\n' || static_cast<unsigned char>(d[0]) >= 0x80) {
        return "the delimiter is one character other than a quote or a line end (\"tab\" for a tab), not \"" + value +
               "\"";
    }
    delimiter = d[0];
    return std::nullopt;
}

// Whatever the arguments ask besides each option on its own.
void CheckTogether(CliOptions& o) {
    // This needs the finished options, since values and inputs may stand before or after
    // --identify.
    if (o.command == CliCommand::Identify && (!o.values.empty() || !o.inputs.empty())) {
        o.command = CliCommand::UsageError;
        o.error = "--identify takes its one value; give no other values or inputs";
    }
}

} // namespace

CliOptions ParseCommandLine(const std::vector<std::string>& args, const ChipCatalogue& catalogue) {
    // Shared by --standard and --chip, as both set the same entry: a second one of either kind is
    // refused instead of silently replacing the first.
    bool haveStandard = false;
    CliOptions options = OptionsFromArguments<CliOptions>(
        args, kArguments, [&](CliOptions& o, const Argument& a) -> std::optional<std::string> {
            if (a.kind == Argument::Kind::Value) {
                o.values.push_back(a.value);
            } else if (a.name == "--list-standards") {
                // The command is simply overwritten, so of --list-standards and --identify the
                // later one decides what is done.
                o.command = CliCommand::ListStandards;
            } else if (a.name == "--strict") {
                o.strict = true;
            } else if (a.name == "--no-header") {
                o.noHeader = true;
            } else if (a.name == "--standard" || a.name == "--chip") {
                if (haveStandard) {
                    return "give one of --standard and --chip, once";
                }
                haveStandard = true;
                o.standardGiven = true;
                return a.name == "--standard" ? TakeStandard(a.value, catalogue, "--list-standards", o.entry)
                                              : TakeChip(a.value, catalogue, o.entry);
            } else if (a.name == "--from") {
                o.fromGiven = true;
                return TakeField(a.value, o.from);
            } else if (a.name == "--format") {
                return TakeFormat(a.value, o.format);
            } else if (a.name == "--input") {
                o.inputs.push_back(a.value);
            } else if (a.name == "--column") {
                return TakeCount(a, 1, o.column);
            } else if (a.name == "--delimiter") {
                return TakeDelimiter(a.value, o.delimiter);
            } else if (a.name == "--skip-lines") {
                return TakeCount(a, 0L, o.skipLines);
            } else if (a.name == "--identify") {
                // The command itself serves as the mark that --identify was seen, so no separate
                // flag is kept.
                if (o.command == CliCommand::Identify) {
                    return "give --identify once";
                }
                o.command = CliCommand::Identify;
                o.identify = a.value;
            } else {
                return UnknownOption(a);
            }
            return std::nullopt;
        });
    // Help, version, a listing and an error already found are left as they are; checking them too
    // could replace the first mistake's message or turn a request for help into an error.
    if (options.command == CliCommand::Convert || options.command == CliCommand::Identify) {
        CheckTogether(options);
    }
    return options;
}

// The field names come from kInputFields, but the option lines are written by hand and have to
// follow kArguments and the defaults in CliOptions.
std::string UsageText() {
    return "Usage: codarvine-convert [OPTION...] [VALUE...]\n"
           "       codarvine-convert [OPTION...] -i FILE [-i FILE...]\n"
           "       codarvine-convert [--standard NAME] [--from FIELD] [-f FORMAT] --identify VALUE\n"
           "       codarvine-convert --list-standards [-f FORMAT] | --help | --version\n"
           "\n"
           "Converts RFID, NFC and 1-Wire tag numbers into every form: data, hexadecimal code, the decimal xHyD\n"
           "numbers and the Wiegand pairs, in normal and reversed byte order.\n"
           "\n"
           "  -s, --standard NAME  chip standard by its position in the list, its name (case ignored) or a part\n"
           "                       of a name that only one standard has; default: the first entry\n"
           "      --chip N         chip standard by the reader's chip type number\n"
           "      --from FIELD     the field each VALUE is typed into (default Hex), one of:\n"
           "                       " +
           std::string(kInputFields) +
           "\n"
           "  -f, --format F       text (default), json (one object per line) or csv\n"
           "  -i, --input FILE     read values from FILE, one per line (\"-\": standard input); repeatable;\n"
           "                       a tag dump (Flipper .rfid, .nfc, .ibtn; Proxmark3 JSON) gives its one tag\n"
           "      --column N       take each value from the N-th field of a delimited line; csv rows then start\n"
           "                       with the line's own fields\n"
           "      --delimiter C    the fields' delimiter in input lines and csv output (default \",\"; \"tab\")\n"
           "      --skip-lines N   leave out the first N lines of each input (a header)\n"
           "      --no-header      no header row in csv output\n"
           "      --strict         a value the field's rules changed is an error, not a warning\n"
           "      --identify VALUE every standard and field into which VALUE goes whole, with its code\n"
           "      --list-standards the chip standards: position, chip type numbers, name\n"
           "  -h, --help           this help\n"
           "  -V, --version        the version\n"
           "\n"
           "Each VALUE is typed into the field as a user would type it, then Enter is pressed; spaces, tabs and\n"
           "line ends around it, and \"0x\" in front of a hexadecimal value and the separators between its byte\n"
           "pairs (\"00 1A 2B\", \"00:1A:2B\", \"00-1A-2B\"), are left out first, as a paste into the window\n"
           "reads them. Without VALUE arguments or -i the values are read from standard input, one per line.\n"
           "A value that the field's rules changed (a character dropped, text cut at the field's length, a number\n"
           "clamped to the field's range) or that leaves code digits unknown (x) is told on standard error with\n"
           "its line (\"value N\" for arguments); with --strict it is an error and its row is not ok.\n"
           "Exit status: 0 every value was read, 1 some value could not be read (or, with --strict, was changed),\n"
           "2 usage error or an input that could not be opened.\n";
}

std::string StandardsListing(const ChipCatalogue& catalogue, OutputFormat format, char separator, bool header) {
    std::string out;
    if (format == OutputFormat::Csv && header) {
        out.append("position").append(1, separator).append("chipTypes").append(1, separator).append("name\r\n");
    }
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        std::string types;
        // The joined text serves all three formats: chip types 2 and 3 give "2,3", which is also
        // the inside of a JSON array.
        for (std::int32_t t : catalogue[i].ChipTypes) {
            if (!types.empty()) {
                types.push_back(',');
            }
            types.append(std::to_string(t));
        }
        std::string position = std::to_string(i + 1);
        switch (format) {
        case OutputFormat::Text:
            // The size is compared first because the subtraction is unsigned and would wrap to a
            // huge padding. Position 7 gets one space in front, 12 gets none, and 100 just makes
            // its row wider.
            out.append(position.size() < 2 ? 2 - position.size() : 0, ' ').append(position).append("  ");
            out.append(types).append(types.size() < 8 ? 8 - types.size() : 0, ' ').append("  ");
            out.append(catalogue[i].Name).push_back('\n');
            break;
        case OutputFormat::Json:
            out.append("{\"position\":").append(position).append(",\"chipTypes\":[").append(types);
            out.append("],\"name\":");
            AppendJsonString(out, catalogue[i].Name);
            out.append("}\n");
            break;
        case OutputFormat::Csv:
            out.append(position).push_back(separator);
            // The types go through the csv quoting as well, because the commas between them may be
            // the separator itself.
            AppendCsvField(out, types, separator);
            out.push_back(separator);
            AppendCsvField(out, catalogue[i].Name, separator);
            out.append("\r\n");
            break;
        }
    }
    return out;
}

namespace {

// The order is a contract with convert and appendRow, which push the line's fields, then the
// input, then ok. A column added here needs a value at the same place in both.
std::vector<RowColumn> LeadingColumns(const ConvertSettings& settings) {
    std::vector<RowColumn> leading;
    for (const std::string& name : settings.lineColumns) {
        leading.push_back({name, "", false});
    }
    leading.push_back({"input", "", false});
    leading.push_back({"ok", "", true});
    return leading;
}

} // namespace

// `m_rows` is built from `m_settings`, as the parameter has been moved from by then. Members are
// initialised in the order of their declaration, so `m_settings` must stay declared before
// `m_rows`.
Converter::Converter(const ChipCatalogue& catalogue, int entry, FieldId from, OutputFormat format,
                     ConvertSettings settings)
    : m_catalogue(catalogue), m_format(format), m_from(from), m_settings(std::move(settings)),
      m_rows(catalogue, format,
             format == OutputFormat::Csv ? LeadingColumns(m_settings) : LeadingColumns(ConvertSettings{}),
             {{"from", std::string(Info(from).shortName)}}, m_settings.csvSeparator) {
    if (format != OutputFormat::Csv) {
        // This matches the empty settings that `m_rows` was given above for text and JSON; with
        // the names kept, convert would push more values than the rows have columns.
        m_settings.lineColumns.clear(); // only a csv row carries the line's own fields
    }
    if (m_settings.standardColumn) {
        m_rows.setCsvStandardColumn("standard");
    }
    StartUp(m_started, catalogue);
    // Set before the copy below, so that `m_fresh` and each working copy made from it carry the
    // setting.
    m_started.hintsWritten = format == OutputFormat::Json; // only a JSON row shows the fields' hints
    // `m_started` stays as it was before a standard was chosen, while `m_fresh` goes on to hold
    // the selected one.
    m_fresh = m_started;
    SelectStandard(m_fresh, catalogue, entry);
}

std::string Converter::header() const {
    return m_rows.header();
}

bool Converter::convert(std::string_view value, std::string& out) {
    // Returns readable and not ok, so a value that strict mode refuses still gives true here, and
    // the description of its changes is dropped.
    return convert(value, {}, out).readable;
}

ValueResult Converter::convert(std::string_view value, std::span<const std::string> lineFields, std::string& out) {
    // Starting again from `m_fresh` keeps anything the previous value left in the model out of
    // this row, and `m_typed` is emptied for the same reason.
    m_working = m_fresh;
    m_typed.clear();
    ValueResult result;
    result.readable = EnterValue(m_working, m_from, PrepareValue(m_from, value), &m_typed);
    if (result.readable) {
        result.changes = DescribeChanges(m_typed, m_working, m_from);
    }
    // A changed value stays readable: with strict its row says "false", without strict "true". An
    // unreadable value is not ok in either mode.
    result.ok = result.readable && !(m_settings.strict && !result.changes.empty());
    m_values.clear();
    // The count follows the columns and not the line: with three columns, a line of two fields
    // gets an empty third value, and the last two of five fields are left out. Otherwise input and
    // ok would slip into the wrong columns.
    for (std::size_t i = 0; i < m_settings.lineColumns.size(); ++i) {
        m_values.push_back(i < lineFields.size() ? std::string_view(lineFields[i]) : std::string_view());
    }
    m_values.push_back(value);
    m_values.push_back(result.ok ? "true" : "false");
    // The row is written even when the value could not be read, so each call adds one row to
    // `out`.
    m_rows.append(out, m_values, m_working);
    return result;
}

// Writes a row for a model that the caller has already filled. Nothing is entered and `m_working`
// is not touched; `ok` is taken as given, so strict mode has no effect here.
void Converter::appendRow(std::string& out, FieldId from, std::span<const std::string> lineFields,
                          std::string_view input, bool ok, const FieldModel& model) {
    m_values.clear();
    for (std::size_t i = 0; i < m_settings.lineColumns.size(); ++i) {
        m_values.push_back(i < lineFields.size() ? std::string_view(lineFields[i]) : std::string_view());
    }
    m_values.push_back(input);
    m_values.push_back(ok ? "true" : "false");
    // `m_rows` has the name of `m_from` fixed in its JSON rows, so it can serve a JSON row only
    // for that field.
    if (m_format != OutputFormat::Json || from == m_from) {
        m_rows.append(out, m_values, model);
        return;
    }
    // Only a JSON row names the field its code came from; text and csv rows are the same whatever it was.
    std::unique_ptr<RowWriter>& rows = m_jsonFrom[from];
    // An empty pointer means that no row from this field has been written yet. Its writer is built
    // once and kept for later rows.
    if (!rows) {
        // Empty settings are right here because this point is reached only for JSON, where the
        // constructor has cleared the line columns; the values pushed above are then just input
        // and ok.
        rows = std::make_unique<RowWriter>(m_catalogue, m_format, LeadingColumns(ConvertSettings{}),
                                           std::vector<FixedJsonMember>{{"from", std::string(Info(from).shortName)}});
    }
    rows->append(out, m_values, model);
}

std::string Converter::readError(std::string_view value) const {
    return "codarvine-convert: cannot read \"" + std::string(value) + "\" as " + std::string(Info(m_from).shortName);
}

// `where` comes between the program's name and the complaint. As in the other messages no line end
// is added, so the caller has to supply it.
std::string Converter::readError(std::string_view where, std::string_view value) const {
    return "codarvine-convert: " + std::string(where) + ": cannot read \"" + std::string(value) + "\" as " +
           std::string(Info(m_from).shortName);
}

// Strict mode changes only the word, "error" for "warning"; the reason is the text that convert
// put in `result.changes`, so call this only when that is not empty.
std::string Converter::changeMessage(std::string_view where, std::string_view value, const ValueResult& result) const {
    return "codarvine-convert: " + std::string(where) + (m_settings.strict ? ": error: \"" : ": warning: \"") +
           std::string(value) + "\" as " + std::string(Info(m_from).shortName) + ": " + result.changes;
}

} // namespace codarvine
