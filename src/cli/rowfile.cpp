#include "cli/rowfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace codarvine {

namespace {

#ifdef _WIN32
int OpenForAppending(const std::string& path) {
    return ::_open(path.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
long long WriteSome(int fd, const char* data, std::size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(size > 0x40000000U ? 0x40000000U : size));
}
int Sync(int fd) {
    return ::_commit(fd);
}
int Close(int fd) {
    return ::_close(fd);
}
// The last byte, read through a second descriptor: an appending one may not read.
int LastByte(const std::string& path, long long size) {
    const int fd = ::_open(path.c_str(), _O_RDONLY | _O_BINARY);
    char byte = 0;
    const bool ok = fd >= 0 && ::_lseeki64(fd, size - 1, SEEK_SET) == size - 1 && ::_read(fd, &byte, 1) == 1;
    if (fd >= 0) {
        ::_close(fd);
    }
    return ok ? static_cast<unsigned char>(byte) : -1;
}
#else
int OpenForAppending(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}
long long WriteSome(int fd, const char* data, std::size_t size) {
    return ::write(fd, data, size);
}
int Sync(int fd) {
    return ::fsync(fd);
}
int Close(int fd) {
    return ::close(fd);
}
int LastByte(const std::string& path, long long size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char byte = 0;
    const bool ok = fd >= 0 && ::pread(fd, &byte, 1, static_cast<off_t>(size - 1)) == 1;
    if (fd >= 0) {
        ::close(fd);
    }
    return ok ? static_cast<unsigned char>(byte) : -1;
}
#endif

std::string Reason() {
    return std::strerror(errno);
}

} // namespace

RowFile::~RowFile() {
    if (m_fd >= 0) {
        Close(m_fd);
    }
}

std::optional<std::string> RowFile::open(const std::string& path) {
    m_fd = OpenForAppending(path);
    if (m_fd < 0) {
        return Reason();
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) {
        return Reason();
    }
    if ((status.st_mode & S_IFMT) == S_IFDIR) {
        return std::string("a folder, not a file");
    }
    const long long size = static_cast<long long>(status.st_size);
    m_wasEmpty = size == 0;
    // Devices and pipes have no size to look at; only a regular file can end inside a line.
    m_endsInsideLine = (status.st_mode & S_IFMT) == S_IFREG && size > 0 && LastByte(path, size) != '\n';
    return std::nullopt;
}

std::optional<std::string> RowFile::append(std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const long long n = WriteSome(m_fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? Reason() : std::string("nothing written");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // A pipe or terminal named as the file has nothing to force to a disk.
    if (Sync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        return Reason();
    }
    return std::nullopt;
}

} // namespace codarvine
