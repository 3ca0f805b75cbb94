// Where codarvine-read's rows go: standard output, or the file named with --output, which a list of cards grows in
// over several runs (AppendFile: each row whole and on the disk before the next card is read). A csv file gets rows
// of the columns under its own header: those of an earlier version's file get rows of that version's columns (without
// the frames, or without the frames and the standard), and a file with any other first line is not appended to.
#pragma once

#include "outputs/appendfile.h"
#include "outputs/cardrows.h"

#include <optional>
#include <string>
#include <string_view>

namespace codarvine {

class RowOutput {
public:
    // Opens `path` for appending (standard output when it is empty) and finds the columns the rows must have: those
    // of the version whose csv header (CardRows') the file starts with. The reason when the file cannot be opened or
    // takes no rows of these columns.
    std::optional<std::string> open(const std::string& path, OutputFormat format, const ChipCatalogue& catalogue);
    // The columns of the rows to write: those of the file's header.
    CardColumns columns() const { return m_columns; }
    bool toFile() const { return m_file.isOpen(); }

    // What comes before the first row: `header` for a new list (a list that grows over several runs has it once),
    // a line end after a last line cut short, so that the first row starts a line of its own.
    std::optional<std::string> begin(std::string_view header);
    // Writes `text` out whole (to the file: and on the disk); the reason when it could not.
    std::optional<std::string> write(std::string_view text);

private:
    AppendFile m_file;
    OutputFormat m_format = OutputFormat::Text;
    CardColumns m_columns = CardColumns::WithTheFrames;
};

} // namespace codarvine
