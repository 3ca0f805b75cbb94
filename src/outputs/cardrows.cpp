/*
 * Turns a card's chip type and bytes into an output row: the reader intake fills a field model,
 * and the row writer prints it behind the reader and the time. The constructor fixes the columns
 * once, so the header and the rows after it agree.
 */
#include "outputs/cardrows.h"

#include "conversion/readerintake.h"
#include "conversion/standardselection.h"

namespace codarvine {

CardRows::CardRows(const ChipCatalogue& catalogue, OutputFormat format, CardColumns columns)
    : m_catalogue(catalogue), m_rows(catalogue, format, {{"reader", "Reader", false}, {"time", "Time", false}}) {
    StartUp(m_fresh, m_catalogue);
    if (columns != CardColumns::BeforeTheStandard) {
        // After the fields, so that a reader of the earlier columns finds each where it was.
        m_rows.setCsvStandardColumn("standard");
    }
    if (columns != CardColumns::WithTheFrames) {
        m_rows.leaveOutCsvFrames();
    }
}

std::string CardRows::header() const {
    return m_rows.header();
}

bool CardRows::append(std::string& out, std::string_view reader, std::string_view time, std::int32_t chipType,
                      const std::vector<std::uint8_t>& codeBytes) {
    // Starting from the untouched start-up model keeps the previous card's fields out of this row.
    m_working = m_fresh;
    if (!RunReaderIntake(m_working, m_catalogue, chipType, codeBytes, {})) {
        return false;
    }
    // Same order as the column names given to m_rows in the constructor.
    const std::string_view values[] = {reader, time};
    m_rows.append(out, values, m_working);
    return true;
}

} // namespace codarvine
