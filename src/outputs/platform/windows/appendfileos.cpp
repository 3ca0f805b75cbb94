// AppendFile on Windows: a handle written at the end of the file (an OVERLAPPED offset of 0xFFFFFFFF:0xFFFFFFFF, as
// FILE_APPEND_DATA does) and FlushFileBuffers. Paths are UTF-8, opened by their UTF-16 names.
#include "outputs/appendfile.h"

#include <windows.h>

#include <algorithm>

namespace codarvine::appendfileos {

namespace {

HANDLE Native(AppendFile::Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The default argument is evaluated at each call, so a plain Reason() takes the error of the call
// that has just failed and must come before CloseHandle. System messages end in a line break,
// which is trimmed; with no message for the code, n is 0 and the result is, for example, "error
// 5".
std::string Reason(DWORD error = GetLastError()) {
    char text[512] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                   static_cast<DWORD>(sizeof text), nullptr);
    std::string reason(text, n);
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

// Converts in two passes: the first only counts the UTF-16 units, the second fills the string. As
// the length is passed explicitly, no closing NUL is counted: "é.txt" is 6 bytes and gives 5
// units. A length of 0 is an error for MultiByteToWideChar, hence the early return.
std::wstring WideName(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
    return wide;
}

} // namespace

std::optional<std::string> Open(const std::string& path, Opened& opened) {
    const std::wstring name = WideName(path);
    // OPEN_ALWAYS creates a missing file and keeps the content of an existing one. The sharing
    // flags let others read, write, rename or delete the file while it is held open.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return Reason();
    }
    opened.handle = reinterpret_cast<AppendFile::Handle>(file);
    opened.regular = GetFileType(file) == FILE_TYPE_DISK;
    opened.size = 0;
    // Only a disk file is asked for its size; for a pipe or console it stays 0 and the opening
    // still succeeds.
    if (opened.regular) {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file, &size)) {
            std::string why = Reason();
            CloseHandle(file);
            return why;
        }
        opened.size = static_cast<std::uint64_t>(size.QuadPart);
    }
    return std::nullopt;
}

void Close(AppendFile::Handle handle) {
    CloseHandle(Native(handle));
}

std::optional<std::string> Size(AppendFile::Handle handle, std::uint64_t& size) {
    LARGE_INTEGER now{};
    if (!GetFileSizeEx(Native(handle), &now)) {
        return Reason();
    }
    size = static_cast<std::uint64_t>(now.QuadPart);
    return std::nullopt;
}

std::optional<std::string> WriteAtEnd(AppendFile::Handle handle, std::string_view text, std::size_t& written) {
    OVERLAPPED atEnd{};
    atEnd.Offset = 0xFFFFFFFF;
    atEnd.OffsetHigh = 0xFFFFFFFF;
    // WriteFile takes a 32-bit count, and a plain cast would turn 4 GiB + 5 bytes into 5. One call
    // therefore offers at most 1 GiB, and `written` tells the caller how far it got.
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(text.size(), 0x40000000U));
    DWORD n = 0;
    if (!WriteFile(Native(handle), text.data(), size, &n, &atEnd)) {
        return Reason();
    }
    if (n == 0) {
        return std::string("nothing written");
    }
    written = n;
    return std::nullopt;
}

std::optional<std::string> Sync(AppendFile::Handle handle) {
    if (!FlushFileBuffers(Native(handle))) {
        return Reason();
    }
    return std::nullopt;
}

std::optional<std::string> Cut(AppendFile::Handle handle, std::uint64_t size) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile cuts at the file pointer, so the pointer has to be moved first. Leaving it
    // there does not disturb WriteAtEnd, which passes its own offset.
    if (!SetFilePointerEx(Native(handle), at, nullptr, FILE_BEGIN) || !SetEndOfFile(Native(handle))) {
        return Reason();
    }
    return std::nullopt;
}

std::optional<std::string> ReadAll(const std::string& path, std::string& bytes) {
    const std::wstring name = WideName(path);
    // Sharing for writing is needed here: without it this open would fail while a handle from Open
    // is still held.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return Reason();
    }
    char buffer[1 << 16];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, static_cast<DWORD>(sizeof buffer), &n, nullptr)) {
            std::string why = Reason();
            CloseHandle(file);
            return why;
        }
        // At the end of a file ReadFile succeeds with 0 bytes, so this is the normal way out of
        // the loop.
        if (n == 0) {
            break;
        }
        bytes.append(buffer, n);
    }
    CloseHandle(file);
    return std::nullopt;
}

} // namespace codarvine::appendfileos
