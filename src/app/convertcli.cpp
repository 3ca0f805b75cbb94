/*
 * Turns the arguments of codarvine-convert into a CliOptions, builds the usage and standards
 * texts, and converts values one by one. Names and chip numbers are resolved while the arguments
 * are parsed, so a Converter gets a catalogue position and a FieldId instead of text. The
 * Converter sets up one model when it is built and copies it for each value, so nothing typed
 * earlier reaches a later row. Callers put header() before the rows that convert() appends, and
 * readError() words the message for a value that gave false.
 */
#include "app/convertcli.h"

#include "app/commandline.h"
#include "conversion/standardselection.h"
#include "conversion/typing.h"

#include <charconv>
#include <cstdint>

namespace codarvine {

namespace {

// Only the usage text and the error of TakeField print this list; FieldByShortName and IsEditBox
// decide what is accepted. A change to the edit boxes must be carried over here by hand.
constexpr std::string_view kInputFields =
    "Dane Hex HexR 6H8D 6H8DR 8H10D 8H10DR 9H10D 9H10DR 10H13D 10H13DR 12H15D 12H15DR 14H17D 14H17DR 16H20D "
    "16H20DR WEG24A WEG24AR WEG32A WEG32AR";

// ParseCommandLine takes every flag to be --list-standards without looking at its name, so a
// second flag here needs a check there.
const ArgumentRules kArguments{{"--standard", "--chip", "--from", "--format"}, {"--list-standards"}, true};

// Returns the error text, or nothing on success. `entry` is overwritten before it is checked, so
// after an error it may be negative and must not be used as a position.
std::optional<std::string> TakeChip(const std::string& value, const ChipCatalogue& catalogue, int& entry) {
    std::int32_t chip = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), chip);
    // The whole value has to be the number: "12x" stops at the x, and an empty value or one too
    // large for 32 bits sets `ec`.
    if (ec != std::errc() || end != value.data() + value.size()) {
        return "chip type \"" + value + "\" is not a number";
    }
    entry = FindEntryByChipType(catalogue, chip);
    if (entry < 0) {
        return "no standard lists chip type " + value + " (see --list-standards)";
    }
    return std::nullopt;
}

std::optional<std::string> TakeField(const std::string& value, FieldId& from) {
    const std::optional<FieldId> field = FieldByShortName(value);
    // A known name is not enough, because the values are going to be typed: a field that is no
    // edit box is refused too.
    if (!field || !IsEditBox(*field)) {
        return "unknown field \"" + value + "\"; one of: " + std::string(kInputFields);
    }
    from = *field;
    return std::nullopt;
}

} // namespace

CliOptions ParseCommandLine(const std::vector<std::string>& args, const ChipCatalogue& catalogue) {
    // Lives outside the lambda so that it lasts from one argument to the next. Both options set
    // it, so "--standard NAME --chip 2" fails at --chip, and so does either option given twice.
    bool haveStandard = false;
    return OptionsFromArguments<CliOptions>(
        args, kArguments, [&](CliOptions& o, const Argument& a) -> std::optional<std::string> {
            if (a.kind == Argument::Kind::Value) {
                o.values.push_back(a.value);
            } else if (a.kind == Argument::Kind::Flag) {
                o.command = CliCommand::ListStandards;
            } else if (a.name == "--standard" || a.name == "--chip") {
                if (haveStandard) {
                    return "give one of --standard and --chip, once";
                }
                haveStandard = true;
                return a.name == "--standard" ? TakeStandard(a.value, catalogue, "--list-standards", o.entry)
                                              : TakeChip(a.value, catalogue, o.entry);
            } else if (a.name == "--from") {
                return TakeField(a.value, o.from);
            } else if (a.name == "--format") {
                return TakeFormat(a.value, o.format);
            } else {
                return UnknownOption(a);
            }
            return std::nullopt;
        });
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
        // The sizes are unsigned, so the comparison must come before the subtraction: a
        // three-digit position would otherwise ask for a huge number of spaces. Position 7 gets
        // one space in front, and the types "2,4" get five behind to fill eight columns.
        out.append(position.size() < 2 ? 2 - position.size() : 0, ' ').append(position).append("  ");
        out.append(types).append(types.size() < 8 ? 8 - types.size() : 0, ' ').append("  ");
        out.append(catalogue[i].Name).push_back('\n');
    }
    return out;
}

// The columns "input" and "ok" must stay in the order in which convert() lists its values.
Converter::Converter(const ChipCatalogue& catalogue, int entry, FieldId from, OutputFormat format)
    : m_from(from), m_rows(catalogue, format, {{"input", "", false}, {"ok", "", true}},
                           {{"from", std::string(Info(from).shortName)}}) {
    StartUp(m_fresh, catalogue);
    SelectStandard(m_fresh, catalogue, entry);
}

std::string Converter::header() const {
    return m_rows.header();
}

bool Converter::convert(std::string_view value, std::string& out) {
    m_working = m_fresh;
    // A value that cannot be read still gets its row, with "false" under "ok", so the output has
    // one row for each value.
    const bool ok = EnterValue(m_working, m_from, value);
    const std::string_view values[] = {value, ok ? "true" : "false"};
    m_rows.append(out, values, m_working);
    return ok;
}

std::string Converter::readError(std::string_view value) const {
    return "codarvine-convert: cannot read \"" + std::string(value) + "\" as " + std::string(Info(m_from).shortName);
}

} // namespace codarvine
