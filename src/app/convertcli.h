// codarvine-convert: converts tag numbers given as arguments or lines of standard input into every form, on the
// same field model and input rules as the window.
#pragma once

#include "chipcatalogue.h"
#include "fieldmodel.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

enum class OutputFormat { Text, Json, Csv };

enum class CliCommand { Convert, ListStandards, Help, Version, UsageError };

struct CliOptions {
    CliCommand command = CliCommand::Convert;
    int entry = 0; // catalogue position
    FieldId from = FieldId::EditHex;
    OutputFormat format = OutputFormat::Text;
    std::vector<std::string> values; // empty: read standard input
    std::string error;               // for UsageError
};

CliOptions ParseCommandLine(const std::vector<std::string>& args, const ChipCatalogue& catalogue);

std::string UsageText();
std::string StandardsListing(const ChipCatalogue& catalogue);

// Converts values one at a time, each on its own model fresh from start-up with the chosen standard applied.
class Converter {
public:
    Converter(const ChipCatalogue& catalogue, int entry, FieldId from, OutputFormat format);

    // Text before the first value (the csv header), possibly empty.
    std::string header() const;

    // Appends the output for one value to `out`; returns false when the value could not be read.
    bool convert(std::string_view value, std::string& out);

    // The message for a value that could not be read, without a line end.
    std::string readError(std::string_view value) const;

private:
    const ChipCatalogue& m_catalogue;
    int m_entry;
    FieldId m_from;
    OutputFormat m_format;
    FieldModel m_fresh;           // start-up state with the entry applied
    FieldModel m_working;         // reused storage for the value in hand
    std::string m_jsonAfterOk[2]; // a JSON line from "ok" to the opening of "fields", for false and true
    std::array<std::string, kFieldCount> m_jsonFieldKey; // a JSON line's part before a field's text
    // Room for one output line, written in place before it is appended; allocated once, never cleared.
    char* Scratch(std::size_t room);
    std::unique_ptr<char[]> m_scratch;
    std::size_t m_scratchSize = 0;
    std::size_t m_converted = 0;
};

// The converter's output formats around any leading columns, shared with codarvine-read.
// The csv header: the leading column names, then the short name of every field; CR LF at the end.
std::string CsvHeader(const std::vector<std::string_view>& leading);
// One csv row: the leading values, then the text of every field; CR LF at the end.
void AppendCsvRow(std::string& out, const std::vector<std::string_view>& leading, const FieldModel& model);
// The json member "fields":{"Dane":{"text":..,"hint":..},...}, without a separator before it.
void AppendJsonFields(std::string& out, const FieldModel& model);
// The text record: the standard and every field as the results report shows them, one line each.
void AppendTextRecord(std::string& out, const FieldModel& model, std::string_view standardName);

// JSON string contents for any bytes: escapes, and invalid UTF-8 as U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);
// One CSV field, quoted when it holds a comma, a quote or a line break.
void AppendCsvField(std::string& out, std::string_view text);

} // namespace codarvine
