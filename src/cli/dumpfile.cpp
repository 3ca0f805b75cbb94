#include "cli/dumpfile.h"

#include "cli/inputlines.h"

#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace codarvine {

namespace {

// Only a regular file is read ahead: a pipe's lines are answered as they come and cannot be read twice.
bool IsSmallRegularFile(int fd) {
#ifdef _WIN32
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        return false;
    }
#else
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
#endif
    return status.st_size >= 0 && static_cast<unsigned long long>(status.st_size) <= kLargestDump;
}

// At most kLargestDump bytes; false when the file cannot be read or has grown past that.
bool ReadWhole(int fd, std::string& text) {
    text.resize(kLargestDump + 1);
    std::size_t got = 0;
    while (got < text.size()) {
#ifdef _WIN32
        const int n = _read(fd, text.data() + got, static_cast<unsigned>(text.size() - got));
#else
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
#endif
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return got <= kLargestDump;
}

} // namespace

TagDump ReadDumpFromStandardInput() {
    constexpr int kStandardInput = 0;
    if (!IsSmallRegularFile(kStandardInput)) {
        return NotADump{};
    }
#ifdef _WIN32
    const auto start = _lseeki64(kStandardInput, 0, SEEK_CUR);
#else
    const off_t start = ::lseek(kStandardInput, 0, SEEK_CUR);
#endif
    if (start < 0) {
        return NotADump{};
    }
    std::string text;
    TagDump dump = ReadWhole(kStandardInput, text) ? ReadTagDump(text) : TagDump{NotADump{}};
    if (std::holds_alternative<NotADump>(dump)) {
        // A list of values: back to where it started (a regular file always takes its offset back), read as lines.
#ifdef _WIN32
        _lseeki64(kStandardInput, start, SEEK_SET);
#else
        ::lseek(kStandardInput, start, SEEK_SET);
#endif
    }
    return dump;
}

TagDump ReadDumpFile(const std::string& path) {
    const int fd = OpenInput(path);
    if (fd < 0) {
        return NotADump{};
    }
    std::string text;
    const bool read = IsSmallRegularFile(fd) && ReadWhole(fd, text);
    CloseInput(fd);
    if (!read) {
        return NotADump{};
    }
    return ReadTagDump(text);
}

} // namespace codarvine
