// A COM port read the way the 125 kHz modules need it, in Win32 terms only (no Qt): opened by name at 9600 baud 8N1
// without flow control, and read without ever waiting: each read takes what the driver holds and returns.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

// The device path CreateFileW opens for a port name as the user gives it: "COM5" (any case, an old-style trailing
// colon allowed) or any other bare device name gets the "\\.\" prefix that ports above COM9 need; a name given with
// it ("\\.\COM12") or a path stays as it is. Empty for an empty name.
std::wstring CommPortDevicePath(std::wstring_view name);

// The line of a 125 kHz module set into `dcb` (read from the port first, so the driver's own fields stay): 9600 baud,
// 8 data bits, no parity, 1 stop bit, binary, no hardware or XON/XOFF flow control, nothing discarded on errors, and
// DTR and RTS on, which some USB adapters' level shifters take their supply from.
void SetModuleLine(DCB& dcb);

// Reads that never wait: ReadFile returns at once with what has arrived, possibly nothing.
COMMTIMEOUTS NonWaitingReads();

// The system's text for an error code, in UTF-8, without the trailing line break; the code itself when the system
// has no text for it.
std::string WindowsErrorText(DWORD error);

class CommPort {
public:
    CommPort() = default;
    ~CommPort();
    CommPort(const CommPort&) = delete;
    CommPort& operator=(const CommPort&) = delete;

    // Opens the port named as CommPortDevicePath takes it and sets the module's line; on failure the system's words
    // why, and the port stays closed.
    std::optional<std::string> open(std::wstring_view name);
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    void close();

    // What has arrived since the last read, appended to `bytes` (possibly nothing). On failure (the adapter
    // unplugged: the port's state can no longer be read) the system's words why; the port is then closed.
    std::optional<std::string> readWaiting(std::vector<std::uint8_t>& bytes);

private:
    std::optional<std::string> fail(std::string_view what, DWORD error);

    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

} // namespace codarvine
