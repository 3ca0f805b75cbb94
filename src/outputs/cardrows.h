// Read cards as rows in the formats and columns of codarvine-convert, with the reader and the time in front and, in
// csv, the standard last: the rows that codarvine-read prints and that the window's list of read cards keeps in its
// file.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"
#include "outputs/rowwriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

// Turns read cards into rows, each on a model fresh from start-up that takes the card in as the window does.
class CardRows {
public:
    CardRows(const ChipCatalogue& catalogue, OutputFormat format);

    // Text before the first row (the csv header), possibly empty.
    std::string header() const;

    // Appends the row of a card whose chip type the reader reported; false (nothing appended) when no standard
    // lists the chip type or the bytes do not fit it.
    bool append(std::string& out, std::string_view reader, std::string_view time, std::int32_t chipType,
                const std::vector<std::uint8_t>& codeBytes);
    // The fields of the card last appended, under its standard.
    const FieldModel& lastModel() const { return m_working; }

private:
    const ChipCatalogue& m_catalogue;
    FieldModel m_fresh;
    FieldModel m_working;
    RowWriter m_rows;
};

// Repeats of one code from the program's own reader, which reports a tag at every poll while it lies there: an
// offer of the same reader and code within the window after the previous offer is a repeat and extends the window.
class RepeatFilter {
public:
    static constexpr std::int64_t kWindowMs = 2000;
    bool isRepeat(std::string_view reader, const std::vector<std::uint8_t>& code, std::int64_t nowMs);

private:
    std::string m_reader;
    std::vector<std::uint8_t> m_code;
    std::int64_t m_lastMs = 0;
    bool m_any = false;
};

} // namespace codarvine
