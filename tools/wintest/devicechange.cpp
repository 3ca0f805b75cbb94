// devicechange TITLE [arrival|removal|other]: sends WM_DEVICECHANGE to the top-level window with that title, as the
// system does when a device arrives or is removed (a device interface broadcast), and says whether it was there.
// devicechange --message-only CLASS [arrival|removal|other]: the same to the message-only window of that class (a
// program without windows, registered for device notifications).
#include <windows.h>

#include <dbt.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    const bool messageOnly = argc > 1 && std::wcscmp(argv[1], L"--message-only") == 0;
    if (messageOnly) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fputs("usage: devicechange [--message-only CLASS | TITLE] [arrival|removal|other]\n", stderr);
        return 2;
    }
    HWND window = messageOnly ? FindWindowExW(HWND_MESSAGE, nullptr, argv[1], nullptr) : FindWindowW(nullptr, argv[1]);
    if (window == nullptr) {
        std::fwprintf(stderr,
                      messageOnly ? L"devicechange: no message-only window of class %ls\n"
                                  : L"devicechange: no window titled %ls\n",
                      argv[1]);
        return 1;
    }
    WPARAM event = DBT_DEVICEARRIVAL;
    if (argc > 2 && std::wcscmp(argv[2], L"removal") == 0) {
        event = DBT_DEVICEREMOVECOMPLETE;
    } else if (argc > 2 && std::wcscmp(argv[2], L"other") == 0) {
        event = DBT_DEVNODES_CHANGED;
    }
    DEV_BROADCAST_DEVICEINTERFACE_W device{};
    device.dbcc_size = sizeof device;
    device.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    const LPARAM detail = event == DBT_DEVNODES_CHANGED ? 0 : reinterpret_cast<LPARAM>(&device);
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(window, WM_DEVICECHANGE, event, detail, SMTO_ABORTIFHUNG, 5000, &result) == 0) {
        std::fprintf(stderr, "devicechange: the window did not take the message (error %lu)\n", GetLastError());
        return 1;
    }
    return 0;
}
