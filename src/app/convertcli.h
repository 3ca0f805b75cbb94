// codarvine-convert: converts tag numbers given as arguments or lines of standard input into every form, on the
// same field model and input rules as the window.
#pragma once

#include "app/rowwriter.h"
#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"

#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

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
    FieldId m_from;
    FieldModel m_fresh;   // start-up state with the entry applied
    FieldModel m_working; // reused storage for the value in hand
    RowWriter m_rows;
};

} // namespace codarvine
