// A file that rows are appended to, so that a crash, a kill or a power cut loses no row already written and cuts none
// in two: each row goes to the file's end in one write, is taken back if the write fails part way, and is on the disk
// before append returns. cards.csv and codarvine-read --output both grow this way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace codarvine {

class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens `path` (UTF-8) for appending, creating it when it does not exist; the reason when it cannot be opened.
    std::optional<std::string> open(const std::string& path);
    void close();
    bool isOpen() const { return m_handle != kNoHandle; }

    // Whether the file held nothing when it was opened (a new list, which starts with its header).
    bool wasEmpty() const { return m_sizeAtOpen == 0; }
    // Whether the file, when opened, ended inside a line (cut by a crash, or edited by hand): the next row must not
    // be glued to that line's end.
    bool endsInsideLine() const { return m_endsInsideLine; }

    // The bytes the file holds now; the reason when they cannot be read.
    std::optional<std::string> readAll(std::string& bytes) const;
    // Appends all of `text` at the file's end and waits until it is on the disk; the reason when it could not, and
    // then the file ends where it ended before.
    std::optional<std::string> append(std::string_view text);
    // Where the file ended inside a line when opened, ends that line with `lineEnd`, once.
    std::optional<std::string> endTornLine(std::string_view lineEnd);
    // Keeps the first `size` bytes of the file only, which end where a line ends (or hold nothing), on the disk
    // before it returns.
    std::optional<std::string> cut(std::uint64_t size);

    // The system's handle of an open file (a descriptor, or a Windows HANDLE); kNoHandle when none is open.
    using Handle = std::intptr_t;
    static constexpr Handle kNoHandle = -1;

private:
    Handle m_handle = kNoHandle;
    std::string m_path;
    std::uint64_t m_sizeAtOpen = 0;
    bool m_regular = false; // a file on a disk, not a terminal, pipe or device: only it has a size and a disk
    bool m_endsInsideLine = false;
};

// What each system does for AppendFile (src/outputs/platform/unix, .../windows). Each gives the reason on failure.
namespace appendfileos {
struct Opened {
    AppendFile::Handle handle = AppendFile::kNoHandle;
    bool regular = false;
    std::uint64_t size = 0;
};
std::optional<std::string> Open(const std::string& path, Opened& opened);
void Close(AppendFile::Handle handle);
// The file's size now.
std::optional<std::string> Size(AppendFile::Handle handle, std::uint64_t& size);
// One write at the file's end, as many bytes as the system takes at once (`written`).
std::optional<std::string> WriteAtEnd(AppendFile::Handle handle, std::string_view text, std::size_t& written);
std::optional<std::string> Sync(AppendFile::Handle handle);
std::optional<std::string> Cut(AppendFile::Handle handle, std::uint64_t size);
// The whole file read through a handle of its own (the appending one may not read).
std::optional<std::string> ReadAll(const std::string& path, std::string& bytes);
} // namespace appendfileos

} // namespace codarvine
