// Read cards as rows in the formats and columns of codarvine-convert, with the reader and the time in front and, in
// csv, the standard and the raw Wiegand frames last: the rows that codarvine-read prints and that the window's list of
// read cards keeps in its file.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"
#include "outputs/rowwriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

// The csv columns of each version, a row appended to a file must fit under its header: today the raw Wiegand frames
// W26 and W34 come last, after the standard; the version before ended with the standard, and the one before that
// with the fields.
enum class CardColumns { WithTheFrames, WithTheStandard, BeforeTheStandard };

// Every version's columns, today's first.
inline constexpr CardColumns kEveryCardColumns[] = {CardColumns::WithTheFrames, CardColumns::WithTheStandard,
                                                    CardColumns::BeforeTheStandard};

// Turns read cards into rows, each on a model fresh from start-up that takes the card in as the window does.
class CardRows {
public:
    CardRows(const ChipCatalogue& catalogue, OutputFormat format, CardColumns columns = CardColumns::WithTheFrames);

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

} // namespace codarvine
