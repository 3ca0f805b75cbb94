// winreceiver OUT: a window titled "winreceiver" with one multi-line edit box that has the keyboard focus; after every
// change the box's whole text is written to OUT (UTF-8), so a test sees what was typed into another application.
#include <windows.h>

#include <string>

namespace {

// Null until wWinMain has created the edit box, although windowProc already runs while the main
// window is being created.
HWND g_edit = nullptr;
std::wstring g_out;

void save() {
    const int length = GetWindowTextLengthW(g_edit);
    // One extra character for the terminator that GetWindowTextW writes; it is cut off again
    // below.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(g_edit, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    // The first call only measures. With an explicit length no terminator is counted, and empty
    // text gives 0 bytes, so an empty file is written.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
    // The text goes to a side file that then replaces OUT, so a test polling OUT doesn't meet a
    // half-written one.
    const std::wstring partial = g_out + L".part";
    HANDLE file =
        CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
    MoveFileExW(partial.c_str(), g_out.c_str(), MOVEFILE_REPLACE_EXISTING);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE) {
            save();
        }
        return 0;
    case WM_SETFOCUS:
        // Activating the main window gives it the focus; passing it on lets typed keys reach the
        // edit box.
        SetFocus(g_edit);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    g_out = commandLine;
    // The whole command line is taken as one path, so "C:\a b.txt" in quotes loses only its outer
    // pair.
    if (g_out.size() >= 2 && g_out.front() == L'"' && g_out.back() == L'"') {
        g_out = g_out.substr(1, g_out.size() - 2);
    }
    if (g_out.empty()) {
        return 2;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"winreceiver";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"winreceiver", L"winreceiver", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 40, 400,
                                  200, nullptr, nullptr, instance, nullptr);
    g_edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0,
                             0, 380, 160, window, nullptr, instance, nullptr);
    save();
    // The focus message may have come while g_edit was still null, so the focus is set again here.
    SetFocus(g_edit);
    MSG message;
    // Ends on WM_QUIT (0) and on an error (-1).
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Turns key presses into the character messages from which the edit box takes its text.
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
