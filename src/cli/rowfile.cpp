/*
 * Sends rows to standard output or appends them to a file. `open` comes first, since it settles
 * the columns from which the caller builds the header for `begin`; `begin` comes before the first
 * row's `write`. Both take a file that is not open to mean standard output.
 */
#include "cli/rowfile.h"

#include "cli/commandline.h"

namespace codarvine {

std::optional<std::string> RowOutput::open(const std::string& path, OutputFormat format,
                                           const ChipCatalogue& catalogue) {
    m_format = format;
    m_columns = CardColumns::WithTheFrames;
    if (path.empty()) {
        return std::nullopt;
    }
    if (std::optional<std::string> why = m_file.open(path)) {
        return why;
    }
    // Only a csv file with content has a header to match; everything else keeps the newest
    // columns.
    if (format != OutputFormat::Csv || m_file.wasEmpty()) {
        return std::nullopt;
    }
    std::string bytes;
    if (std::optional<std::string> why = m_file.readAll(bytes)) {
        return why;
    }
    // Each header ends its line, so that today's is no mere beginning of an earlier one or the other way round.
    for (const CardColumns columns : kEveryCardColumns) {
        if (std::string_view(bytes).starts_with(CardRows(catalogue, OutputFormat::Csv, columns).header())) {
            m_columns = columns;
            return std::nullopt;
        }
    }
    // `toFile` and `write` go by whether the file is open, so a refused one must not stay open.
    m_file.close();
    return std::string("not a list of codarvine-read's csv rows (its first line is not their header); no row is "
                       "appended to it");
}

std::optional<std::string> RowOutput::begin(std::string_view header) {
    if (!m_file.isOpen() || m_file.wasEmpty()) {
        return write(header);
    }
    return m_file.endTornLine(m_format == OutputFormat::Json ? "\n" : "\r\n");
}

std::optional<std::string> RowOutput::write(std::string_view text) {
    if (m_file.isOpen()) {
        return m_file.append(text);
    }
    if (!WriteOut(text)) {
        return std::string("could not write the output");
    }
    return std::nullopt;
}

} // namespace codarvine
