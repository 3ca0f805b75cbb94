// Where codarvine-convert takes its values from: lines of standard input or of files, read as they come, and the
// fields of a delimited line as a spreadsheet writes them.
#pragma once

#include "outputs/csvtext.h" // SplitDelimited: the fields of a delimited line, read as every csv text is

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

// Reads lines from a file descriptor without waiting for more than it needs: each line is handed over as soon as
// it is there, so the converter can answer a line before the next one is written.
class LineReader {
public:
    explicit LineReader(int fd) : m_fd(fd) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its line feed (and without a carriage return before it); a UTF-8 byte order mark at the
    // start of the input is dropped. Calls `beforeWait` when the buffered input is used up and reading more would
    // wait, before blocking for it. False at the end of the input.
    template <typename BeforeWait> bool next(std::string& line, BeforeWait beforeWait) {
        line.clear();
        for (;;) {
            if (m_pos == m_len) {
                if (m_eof) {
                    return finish(line, !line.empty());
                }
                if (!inputReady()) {
                    beforeWait();
                }
                if (!fill()) {
                    m_eof = true;
                    continue;
                }
            }
            if (takeLine(line)) {
                return finish(line, true);
            }
        }
    }

private:
    bool inputReady() const;
    bool fill();
    bool takeLine(std::string& line); // true when the line is complete
    bool finish(std::string& line, bool got);

    int m_fd;
    std::vector<char> m_buffer = std::vector<char>(std::size_t{1} << 16);
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    bool m_eof = false;
    bool m_first = true;
};

// Opens a file for reading as bytes; -1 when it cannot be opened.
int OpenInput(const std::string& path);
void CloseInput(int fd);

} // namespace codarvine
