/*
 * Cuts the bytes of a file descriptor into lines through one buffer. A line may span several
 * fills: takeLine appends what the buffer still holds, fill overwrites it once used up, and finish
 * strips the completed line. inputReady tells beforehand whether a read might have to wait.
 */
#include "cli/inputlines.h"

#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace codarvine {

bool LineReader::inputReady() const {
#ifdef _WIN32
    return false; // where this cannot be asked, every read counts as a wait
#else
    // A file always can be read at once, a pipe or terminal only when the other side has written.
    pollfd fd{m_fd, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
#endif
}

bool LineReader::fill() {
#ifdef _WIN32
    const int n = _read(m_fd, m_buffer.data(), static_cast<unsigned>(m_buffer.size()));
#else
    const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
#endif
    // End of input and a read error are not told apart: both end the lines.
    if (n <= 0) {
        return false;
    }
    m_pos = 0;
    m_len = static_cast<std::size_t>(n);
    return true;
}

// Appends to `line` without clearing it. With 12, a newline and 34 buffered, the first call adds
// 12 and returns true, the next adds 34 and returns false, as the line may go on in the next fill.
bool LineReader::takeLine(std::string& line) {
    const char* start = m_buffer.data() + m_pos;
    const void* nl = std::memchr(start, '\n', m_len - m_pos);
    const std::size_t take = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : m_len - m_pos;
    line.append(start, take);
    m_pos += take;
    if (nl) {
        ++m_pos;
        return true;
    }
    return false;
}

bool LineReader::finish(std::string& line, bool got) {
    if (!got) {
        return false;
    }
    if (m_first) {
        m_first = false;
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3);
        }
    }
    // Done on the joined line, because a CR and its LF can arrive in different fills.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

int OpenInput(const std::string& path) {
#ifdef _WIN32
    return _open(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}

void CloseInput(int fd) {
#ifdef _WIN32
    _close(fd);
#else
    ::close(fd);
#endif
}

} // namespace codarvine
