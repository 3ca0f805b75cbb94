// A pseudo-terminal pair standing in for the reader's serial port: the program opens the terminal end by its path,
// the test plays the reader on the controlling end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace codarvine::pty {

class PtyPair {
public:
    PtyPair() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0) {
            if (const char* name = ::ptsname(m_master)) {
                m_terminal = name;
            }
        }
    }
    ~PtyPair() { hangUp(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return m_master >= 0 && !m_terminal.empty(); }
    // The path the program opens, e.g. /dev/pts/3.
    const std::string& terminal() const { return m_terminal; }
    int master() const { return m_master; }

    // The reader goes away: the terminal end is hung up.
    void hangUp() {
        if (m_master >= 0) {
            ::close(m_master);
            m_master = -1;
        }
    }

    bool send(const std::vector<std::uint8_t>& bytes) const {
        return ::write(m_master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // Reads until `count` bytes have come or nothing more comes within `waitMs`.
    std::vector<std::uint8_t> receive(std::size_t count, int waitMs = 2000) const {
        std::vector<std::uint8_t> bytes;
        while (bytes.size() < count) {
            pollfd ready{m_master, POLLIN, 0};
            if (::poll(&ready, 1, waitMs) <= 0) {
                break;
            }
            std::uint8_t chunk[256];
            const ssize_t got = ::read(m_master, chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        return bytes;
    }

private:
    int m_master = -1;
    std::string m_terminal;
};

} // namespace codarvine::pty
