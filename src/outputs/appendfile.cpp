/*
 * Grows a file by whole rows on top of the per-system functions in appendfileos. open records the
 * kind of file, its size and whether its last line is unfinished; append and cut need the handle
 * it leaves, and endTornLine uses the recorded flag to finish that line before new rows follow.
 * Failures come back as a text, and nullopt means success.
 */
#include "outputs/appendfile.h"

namespace codarvine {

AppendFile::~AppendFile() {
    close();
}

void AppendFile::close() {
    if (m_handle != kNoHandle) {
        appendfileos::Close(m_handle);
        // Cleared so that a second close, as from the destructor after an explicit one, does
        // nothing.
        m_handle = kNoHandle;
    }
}

std::optional<std::string> AppendFile::open(const std::string& path) {
    close();
    m_path = path;
    appendfileos::Opened opened;
    if (std::optional<std::string> why = appendfileos::Open(path, opened)) {
        return why;
    }
    m_handle = opened.handle;
    m_regular = opened.regular;
    m_sizeAtOpen = opened.regular ? opened.size : 0;
    m_endsInsideLine = false;
    // A pipe or terminal counts as size 0 above, so only a regular file with content is read for
    // its last byte.
    if (m_sizeAtOpen > 0) {
        std::string bytes;
        if (std::optional<std::string> why = readAll(bytes)) {
            close();
            return why;
        }
        m_endsInsideLine = !bytes.empty() && bytes.back() != '\n';
    }
    return std::nullopt;
}

std::optional<std::string> AppendFile::readAll(std::string& bytes) const {
    bytes.clear();
    return appendfileos::ReadAll(m_path, bytes);
}

std::optional<std::string> AppendFile::append(std::string_view text) {
    if (m_handle == kNoHandle) {
        return std::string("the file is not open");
    }
    std::uint64_t before = 0;
    if (m_regular) {
        if (std::optional<std::string> why = appendfileos::Size(m_handle, before)) {
            return why;
        }
    }
    // One write may take only a part: of 10 bytes with 6 written, the last 4 go in the next round.
    std::string_view left = text;
    while (!left.empty()) {
        std::size_t written = 0;
        if (std::optional<std::string> why = appendfileos::WriteAtEnd(m_handle, left, written)) {
            // A row cut short would glue the next one to it: the file ends where it ended before.
            if (m_regular) {
                appendfileos::Cut(m_handle, before);
            }
            return why;
        }
        left.remove_prefix(written);
    }
    // A terminal or pipe named as the file has nothing to force to a disk.
    return m_regular ? appendfileos::Sync(m_handle) : std::nullopt;
}

std::optional<std::string> AppendFile::endTornLine(std::string_view lineEnd) {
    if (!m_endsInsideLine) {
        return std::nullopt;
    }
    std::optional<std::string> why = append(lineEnd);
    // Cleared only on success, so the next call tries again after a failure.
    m_endsInsideLine = why.has_value();
    return why;
}

std::optional<std::string> AppendFile::cut(std::uint64_t size) {
    if (m_handle == kNoHandle) {
        return std::string("the file is not open");
    }
    if (std::optional<std::string> why = appendfileos::Cut(m_handle, size)) {
        return why;
    }
    m_endsInsideLine = false;
    return appendfileos::Sync(m_handle);
}

} // namespace codarvine
