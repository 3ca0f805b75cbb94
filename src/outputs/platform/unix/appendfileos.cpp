// AppendFile on POSIX systems: a descriptor opened with O_APPEND, so that every write goes to the file's end at once,
// and fsync.
#include "outputs/appendfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace codarvine::appendfileos {

namespace {

// Reads errno as it stands, so it has to run before any other call, ::close among them, can
// overwrite the value.
std::string Reason() {
    return std::strerror(errno);
}

int Fd(AppendFile::Handle handle) {
    return static_cast<int>(handle);
}

} // namespace

// Gives nullopt on success and the reason as text otherwise. `opened` is filled only once every
// check has passed, and a failure after ::open closes the descriptor first, so the caller has
// nothing to release.
std::optional<std::string> Open(const std::string& path, Opened& opened) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return Reason();
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        std::string why = Reason();
        ::close(fd);
        return why;
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        return std::string("a folder, not a file");
    }
    opened.handle = fd;
    // Pipes and devices open as well; this flag tells them from files whose size means something.
    opened.regular = S_ISREG(status.st_mode);
    opened.size = static_cast<std::uint64_t>(status.st_size);
    return std::nullopt;
}

void Close(AppendFile::Handle handle) {
    ::close(Fd(handle));
}

std::optional<std::string> Size(AppendFile::Handle handle, std::uint64_t& size) {
    struct stat status {};
    if (::fstat(Fd(handle), &status) != 0) {
        return Reason();
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return std::nullopt;
}

// Success may cover only part of the text: if 10 bytes are given and 4 taken, `written` is 4 and
// the other 6 are left to the caller. An empty text ends as "nothing written", and `written` is
// not touched on failure.
std::optional<std::string> WriteAtEnd(AppendFile::Handle handle, std::string_view text, std::size_t& written) {
    ssize_t n = -1;
    do {
        n = ::write(Fd(handle), text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        return n < 0 ? Reason() : std::string("nothing written");
    }
    written = static_cast<std::size_t>(n);
    return std::nullopt;
}

std::optional<std::string> Sync(AppendFile::Handle handle) {
    // A file system that cannot sync (EINVAL) has nothing more to give; a read-only one took no write anyway.
    if (::fsync(Fd(handle)) != 0 && errno != EINVAL && errno != EROFS) {
        return Reason();
    }
    return std::nullopt;
}

// O_APPEND looks up the end at each write, so the next one lands at the new end without a seek.
std::optional<std::string> Cut(AppendFile::Handle handle, std::uint64_t size) {
    if (::ftruncate(Fd(handle), static_cast<off_t>(size)) != 0) {
        return Reason();
    }
    return std::nullopt;
}

// Adds to what `bytes` already holds; after a failed read, the chunks read before it stay there.
std::optional<std::string> ReadAll(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Reason();
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            std::string why = Reason();
            ::close(fd);
            return why;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return std::nullopt;
}

} // namespace codarvine::appendfileos
