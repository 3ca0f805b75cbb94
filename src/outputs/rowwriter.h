// One row for each value or card, as both command-line programs write them: in csv the leading columns and the text
// of every field, where asked the standard, then the raw Wiegand frames W26 and W34; in JSON one object a line with
// the leading values, the standard, its chip type, every field's text and hint, and the frames; in text the leading
// values on labelled lines, the fields as the results report shows them and the frames below.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace codarvine {

enum class OutputFormat { Text, Json, Csv };

// A column that a program puts in front of the fields.
struct RowColumn {
    std::string name;      // in the csv header, and the JSON member's name
    std::string textLabel; // text: the label of the column's line; empty: the column is not in the text record
    bool literal = false;  // JSON: the value is written as it is (true, false), not as a string
};

// A JSON member that is the same in every row, after the chip type.
struct FixedJsonMember {
    std::string name;
    std::string value;
};

class RowWriter {
public:
    // `csvSeparator` separates the fields of a csv row (a comma unless a spreadsheet wants another).
    RowWriter(const ChipCatalogue& catalogue, OutputFormat format, std::vector<RowColumn> leading,
              std::vector<FixedJsonMember> fixedJson = {}, char csvSeparator = ',');

    // Csv rows end with the name of their standard, in a column called `name`; JSON and text records name it
    // anyway. Without it a csv row does not tell standards apart whose readings give the same fields.
    void setCsvStandardColumn(std::string name) { m_csvStandardColumn = std::move(name); }
    // Csv rows without the W26 and W34 columns, for a file whose header an earlier version wrote.
    void leaveOutCsvFrames() { m_csvFrames = false; }

    // Text before the first row (the csv header), possibly empty.
    std::string header() const;

    // Appends the row of `model`, under the standard it has selected, behind one value for each leading column.
    void append(std::string& out, std::span<const std::string_view> values, const FieldModel& model);

private:
    void appendText(std::string& out, std::span<const std::string_view> values, const FieldModel& model);
    void appendJson(std::string& out, std::span<const std::string_view> values, const FieldModel& model);
    void appendCsv(std::string& out, std::span<const std::string_view> values, const FieldModel& model);
    const std::string& standardName(const FieldModel& model) const;
    // The JSON from the standard to the opening of "fields", kept while the standard stays the same.
    const std::string& jsonStandard(const FieldModel& model);
    // Room for one output line, written in place before it is appended; allocated once, never cleared.
    char* scratch(std::size_t room);

    const ChipCatalogue& m_catalogue;
    OutputFormat m_format;
    std::vector<RowColumn> m_leading;
    std::vector<FixedJsonMember> m_fixedJson;
    char m_csvSeparator = ',';
    std::string m_csvStandardColumn;                     // empty: no standard column
    bool m_csvFrames = true;                             // the W26 and W34 columns last
    std::vector<std::string> m_jsonLeadingKey;           // a JSON line's part before each leading value
    std::array<std::string, kFieldCount> m_jsonFieldKey; // a JSON line's part before a field's text
    std::string m_jsonStandard;
    std::optional<std::pair<int, std::int32_t>> m_jsonStandardOf; // the standard and chip type it was written for
    std::unique_ptr<char[]> m_scratch;
    std::size_t m_scratchSize = 0;
    std::size_t m_rows = 0;
};

} // namespace codarvine
