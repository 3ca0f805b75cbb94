// codarvine-convert: converts tag numbers given as arguments, lines of standard input or lines of files into every
// form, on the same field model and input rules as the window, and tells what the rules changed in a value.
#pragma once

#include "cli/typedvalue.h"
#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"
#include "conversion/tagdump.h"
#include "conversion/wiegandframe.h"
#include "outputs/rowwriter.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

enum class CliCommand { Convert, ListStandards, Identify, Help, Version, UsageError };

struct CliOptions {
    CliCommand command = CliCommand::Convert;
    int entry = 0; // catalogue position
    bool standardGiven = false;
    FieldId from = FieldId::EditHex;
    // --from W26 / W34: each value is a raw frame, and `from` the WEG24A / WEG32A box its data bits go into.
    std::optional<WiegandWidth> fromFrame = std::nullopt;
    bool fromGiven = false;
    OutputFormat format = OutputFormat::Text;
    std::vector<std::string> values; // VALUE arguments
    std::vector<std::string> inputs; // -i/--input files, "-" for standard input; with no values either: "-"
    bool strict = false;             // a value the field rules changed is an error, not a warning
    int column = 0;                  // 1-based field of a delimited line that holds the value; 0: the whole line
    char delimiter = ',';            // between the fields of an input line and of a csv output row
    long skipLines = 0;              // lines left out at the start of each input
    bool noHeader = false;           // no csv header row
    std::string identify;            // for Identify: the value
    std::string error;               // for UsageError
};

CliOptions ParseCommandLine(const std::vector<std::string>& args, const ChipCatalogue& catalogue);

std::string UsageText();
// The chip standards: position, chip type numbers, name (in text, the listing below; in JSON one object a line; in
// csv a header row unless left out, then a row each).
std::string StandardsListing(const ChipCatalogue& catalogue, OutputFormat format, char separator, bool header);

struct ConvertSettings {
    bool strict = false;
    char csvSeparator = ',';
    std::vector<std::string> lineColumns; // names of the input line's own fields, which a csv row starts with
    bool standardColumn = false;          // csv rows end with their standard: a tag dump's is its own
    // Each value is a raw Wiegand frame: read whole with both parity bits checked, its data bits are typed as
    // "facility,card" into the Converter's field (WEG24A for W26, WEG32A for W34), as a user types the pair.
    std::optional<WiegandWidth> frame = std::nullopt;
};

// How one value went.
struct ValueResult {
    bool readable = false; // the field could be read
    std::string changes;   // what the field rules changed in the value (DescribeChanges); empty: nothing
    bool ok = false;       // the row's "ok": readable, and under --strict unchanged
};

// Converts values one at a time, each on its own model fresh from start-up with the chosen standard applied.
class Converter {
public:
    Converter(const ChipCatalogue& catalogue, int entry, FieldId from, OutputFormat format,
              ConvertSettings settings = {});

    // Text before the first value (the csv header), possibly empty.
    std::string header() const;

    // Appends the output for one value to `out`; returns false when the value could not be read.
    bool convert(std::string_view value, std::string& out);
    // The same, saying what the field rules changed; `lineFields` are the input line's own fields for a csv row
    // (as many as the settings' lineColumns: fewer are filled with empty fields, more are left out).
    ValueResult convert(std::string_view value, std::span<const std::string> lineFields, std::string& out);

    // The message for a value that could not be read, without a line end.
    std::string readError(std::string_view value) const;
    // The same for the value at `where` ("line 7", "value 3"), and the message for its changes ("warning" or, under
    // --strict, "error").
    std::string readError(std::string_view where, std::string_view value) const;
    std::string changeMessage(std::string_view where, std::string_view value, const ValueResult& result) const;

    // The row of a tag from a dump named `input`, taken in as the reader takes a tag: under the standard that lists
    // its chip type, whatever standard the values are converted under. False, nothing appended, when no standard
    // takes it.
    bool convertTag(std::string_view input, const DumpedTag& tag, std::span<const std::string> lineFields,
                    std::string& out);
    // The row of a Wiegand 26 key from a dump: its facility and card typed into WEG24A under the EM4100 standard, as
    // the window takes the pair printed on such a card. False, nothing appended, when the pair did not go in whole.
    bool convertWiegand(std::string_view input, const DumpedWiegand& key, std::span<const std::string> lineFields,
                        std::string& out);

private:
    // The frame's data bits typed into `m_from`; false, with the reason kept for readError, when the frame is not
    // whole or a parity bit is wrong: then nothing is typed, and the row gives no number.
    bool enterFrame(WiegandWidth width, std::string_view value);
    // The name of what the values are given as: the field's short name, or the frame's.
    std::string_view fromName() const;
    // "cannot read "VALUE" as FIELD", and for a frame what is wrong with it.
    void appendCannotRead(std::string& message, std::string_view value) const;

    // The row of `model`, whose code came from the field `from`, behind the line's fields, `input` and "ok".
    void appendRow(std::string& out, FieldId from, std::span<const std::string> lineFields, std::string_view input,
                   bool ok, const FieldModel& model);

    const ChipCatalogue& m_catalogue;
    OutputFormat m_format;
    FieldId m_from;
    ConvertSettings m_settings;
    FieldModel m_fresh;   // start-up state with the entry applied
    FieldModel m_working; // reused storage for the value in hand
    TypedValueRecorder m_typed;
    std::string m_frameFault; // why the last frame could not be read
    RowWriter m_rows;
    std::vector<std::string_view> m_values; // a row's leading values, storage reused
    FieldModel m_started;                   // start-up state, before any standard is chosen: a dump names its own
    std::map<FieldId, std::unique_ptr<RowWriter>> m_jsonFrom; // JSON rows whose "from" is not that of the values
};

// What --identify tries the value as: one field, one raw Wiegand frame, or (neither set) every field and frame.
struct IdentifyAs {
    std::optional<FieldId> field = std::nullopt;
    std::optional<WiegandWidth> frame = std::nullopt;
};

// --identify: every field, of the chosen standard or of each, into which `value` can be typed whole (no character
// dropped or cut, no number clamped, no code digit left unknown), and every raw Wiegand frame it is whole with both
// parities right whose data bits go so into WEG24A / WEG32A, with the code it gives; `matches` counts them.
std::string Identify(const ChipCatalogue& catalogue, std::string_view value, std::optional<int> entry, IdentifyAs as,
                     OutputFormat format, char separator, bool header, int& matches);

} // namespace codarvine
