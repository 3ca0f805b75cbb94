// A file that a list of cards grows in: opened for appending, each row written whole and forced to the disk before
// the next card is read, so that a crash, a kill or a power cut loses no card already read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace codarvine {

class RowFile {
public:
    RowFile() = default;
    ~RowFile();
    RowFile(const RowFile&) = delete;
    RowFile& operator=(const RowFile&) = delete;

    // Opens `path` for appending, creating it when it does not exist; the reason when it cannot be opened.
    std::optional<std::string> open(const std::string& path);

    // Whether the file held nothing when it was opened (a new list, which starts with its header).
    bool wasEmpty() const { return m_wasEmpty; }
    // Whether the file, when opened, ended inside a line (edited by hand, or cut): the next row must begin on a line
    // of its own.
    bool endsInsideLine() const { return m_endsInsideLine; }

    // Appends all of `text` and waits until it is on the disk; the reason when it could not.
    std::optional<std::string> append(std::string_view text);

private:
    int m_fd = -1;
    bool m_wasEmpty = true;
    bool m_endsInsideLine = false;
};

} // namespace codarvine
