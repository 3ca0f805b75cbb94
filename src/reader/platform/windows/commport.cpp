#include "reader/platform/windows/commport.h"

#include <algorithm>
#include <cwctype>

namespace codarvine {

namespace {

constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
// A read never takes more than this at once; a driver holds a few kilobytes at most.
constexpr DWORD kMostPerRead = 65536;

// "COM" (any case) and a number, as the system names its serial ports.
bool IsComName(std::wstring_view name) {
    if (name.size() < 4) {
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::towupper(name[i]) != L"COM"[i]) {
            return false;
        }
    }
    return std::all_of(name.begin() + 3, name.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

} // namespace

std::wstring CommPortDevicePath(std::wstring_view name) {
    if (name.empty() || name.starts_with(kDevicePrefix)) {
        return std::wstring(name);
    }
    // "COM1:", as older programs and manuals write a port.
    if (name.ends_with(L':') && IsComName(name.substr(0, name.size() - 1))) {
        name.remove_suffix(1);
    }
    if (name.find_first_of(L"\\/:") != std::wstring_view::npos) {
        return std::wstring(name); // a path: opened as given
    }
    std::wstring path(kDevicePrefix);
    path.append(name);
    return path;
}

void SetModuleLine(DCB& dcb) {
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE; // a zero byte is line noise the decoder counts, not something to drop unseen
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE; // a framing error must not stop every read until it is cleared
}

COMMTIMEOUTS NonWaitingReads() {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD; // with both read totals zero: return at once with what is there
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    return timeouts;
}

std::string WindowsErrorText(DWORD error) {
    wchar_t text[512] = {};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  static_cast<DWORD>(std::size(text)), nullptr);
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' ' ||
                          text[length - 1] == L'.')) {
        --length;
    }
    if (length == 0) {
        return std::string("error ").append(std::to_string(error));
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
    }
    return utf8;
}

CommPort::~CommPort() {
    close();
}

void CommPort::close() {
    if (m_handle != INVALID_HANDLE_VALUE) {
        CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }
}

std::optional<std::string> CommPort::fail(std::string_view what, DWORD error) {
    close();
    std::string why(what);
    return why.append(": ").append(WindowsErrorText(error));
}

std::optional<std::string> CommPort::open(std::wstring_view name) {
    close();
    const std::wstring path = CommPortDevicePath(name);
    if (path.empty()) {
        return std::string("no port named");
    }
    // Shared with nobody, as a serial port always is; never written: the module only talks.
    m_handle = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) {
        return fail("cannot open the port", GetLastError());
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(m_handle, &dcb)) {
        return fail("not a serial port", GetLastError());
    }
    SetModuleLine(dcb);
    if (!SetCommState(m_handle, &dcb)) {
        return fail("cannot set the port to 9600 baud 8N1", GetLastError());
    }
    COMMTIMEOUTS timeouts = NonWaitingReads();
    if (!SetCommTimeouts(m_handle, &timeouts)) {
        return fail("cannot set the port's read timeouts", GetLastError());
    }
    return std::nullopt;
}

std::optional<std::string> CommPort::readWaiting(std::vector<std::uint8_t>& bytes) {
    if (!isOpen()) {
        return std::string("the port is not open");
    }
    // The driver's count of waiting bytes is asked first: an unplugged adapter fails this query, while a read from
    // it may still succeed with nothing (wine's ports on a hung-up terminal do so too).
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(m_handle, &errors, &status)) {
        return fail("the port is gone", GetLastError());
    }
    if (status.cbInQue == 0) {
        return std::nullopt;
    }
    const DWORD wanted = std::min(status.cbInQue, kMostPerRead);
    const std::size_t before = bytes.size();
    bytes.resize(before + wanted);
    DWORD got = 0;
    if (!ReadFile(m_handle, bytes.data() + before, wanted, &got, nullptr)) {
        const DWORD error = GetLastError();
        bytes.resize(before);
        return fail("the port cannot be read", error);
    }
    bytes.resize(before + std::min(got, wanted));
    return std::nullopt;
}

} // namespace codarvine
