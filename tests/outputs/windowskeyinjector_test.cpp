// The SendInput injector end to end: the keyboard wedge types texts into a window of this test, which reads back the
// characters the system made of the key events with its keyboard layout. Needs a desktop (under wine: an X server,
// e.g. Xvfb, whose keymap is then the layout: scripts/windows-test.sh runs it with a US, a French and a Czech one).
#include "outputs/keyboardwedge.h"
#include "outputs/platformkeyinjector.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using codarvine::EntryEnd;
using codarvine::KeyboardWedge;
using codarvine::KeyInjector;

// Only the typing matters here: every text is typed.
class NoRepeatWindow final : public codarvine::RepeatWindow {
public:
    bool isRunning() const override { return false; }
    void restart(int) override {}
};

std::wstring g_received;
// Enter or Tab pressed with a modifier held: Shift+Tab steps back in a form, whatever character it gives.
bool g_modifiedEnd = false;
// Characters that came as themselves (VK_PACKET) rather than from a key of the layout.
int g_packets = 0;

bool ModifierDown() {
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0 || (GetKeyState(VK_CONTROL) & 0x8000) != 0 ||
           (GetKeyState(VK_MENU) & 0x8000) != 0;
}

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        g_received.push_back(static_cast<wchar_t>(wParam));
        return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_PACKET) {
        ++g_packets;
    }
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_TAB) && ModifierDown()) {
        g_modifiedEnd = true;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void DispatchPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::string Utf8(const std::wstring& text) {
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::size_t Utf16Length(const std::string& utf8) {
    return static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0));
}

void PressKey(WORD key) {
    std::array<INPUT, 2> inputs{};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), static_cast<int>(sizeof(INPUT)));
}

class WindowsKeys : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ReceiverProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"CodarvineKeyReceiver";
        RegisterClassW(&windowClass);
        m_window = CreateWindowW(L"CodarvineKeyReceiver", L"Key receiver", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320,
                                 120, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (m_window == nullptr) {
            GTEST_SKIP() << "no desktop to open a window on (under wine: run with an X server)";
        }
        SetForegroundWindow(m_window);
        SetFocus(m_window);
        DispatchPending();
        ASSERT_EQ(GetFocus(), m_window);
        m_injector = codarvine::MakePlatformKeyInjector();
        ASSERT_NE(m_injector, nullptr);
        EXPECT_EQ(m_injector->wayIn(), codarvine::KeyWayIn::SendInput);
        setCapsLock(false);
        g_received.clear();
        g_modifiedEnd = false;
    }

    void TearDown() override {
        if (m_window != nullptr) {
            if (m_injector) {
                setCapsLock(false);
            }
            DestroyWindow(m_window);
        }
    }

    // Waits until `utf16Units` have arrived, or a generous guard against events that never come; then takes whatever
    // else is already there too.
    std::string receive(std::size_t utf16Units) {
        const ULONGLONG end = GetTickCount64() + 10000;
        while (g_received.size() < utf16Units && GetTickCount64() < end) {
            DispatchPending();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        DispatchPending();
        std::wstring got;
        got.swap(g_received);
        return Utf8(got);
    }

    // Caps Lock toggled as a user does, with the key itself; the injector must then read the new state.
    void setCapsLock(bool on) {
        if (m_injector->capsLockOn() != on) {
            PressKey(VK_CAPITAL);
            const ULONGLONG end = GetTickCount64() + 10000;
            while (m_injector->capsLockOn() != on && GetTickCount64() < end) {
                DispatchPending();
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            }
        }
        ASSERT_EQ(m_injector->capsLockOn(), on);
        DispatchPending();
        g_received.clear();
    }

    HWND m_window = nullptr;
    std::unique_ptr<KeyInjector> m_injector;
};

// The layout the run was started for (CODARVINE_TEST_KEYMAP: us, fr or cz), told by what the key of '1' on a US
// keyboard gives: a run meant for a French keyboard that typed on a US one would prove nothing.
TEST_F(WindowsKeys, TheKeyboardLayoutIsTheOneOfTheRun) {
    const char* keymap = std::getenv("CODARVINE_TEST_KEYMAP");
    if (keymap == nullptr) {
        GTEST_SKIP() << "CODARVINE_TEST_KEYMAP not set: typing with whatever layout is active";
    }
    struct Layout {
        std::string name;
        wchar_t digitOneKey;
    };
    const Layout layouts[] = {{"us", L'1'}, {"fr", L'&'}, {"cz", L'+'}};
    const std::array<BYTE, 256> noKeys{};
    std::array<WCHAR, 8> typed{};
    const HKL layout = GetKeyboardLayout(0);
    // 0x4: the system's dead-key state left alone.
    const int count = ToUnicodeEx('1', MapVirtualKeyExW('1', MAPVK_VK_TO_VSC, layout), noKeys.data(), typed.data(),
                                  static_cast<int>(typed.size()), 0x4, layout);
    ASSERT_EQ(count, 1);
    bool known = false;
    for (const Layout& l : layouts) {
        if (l.name == keymap) {
            known = true;
            EXPECT_EQ(typed[0], l.digitOneKey) << "the key of '1' gives U+" << std::hex << int(typed[0]);
        }
    }
    EXPECT_TRUE(known) << keymap;
}

// Texts with Caps Lock off and on: each arrives exactly, and no modifier stays held after it. Codes come from the
// layout's own keys (US, French and Czech keyboards all have keys for them); the last texts have characters that
// French and Czech keyboards type with Shift or AltGr, have only as dead keys, or lack, and characters no keyboard has.
TEST_F(WindowsKeys, TheWindowReceivesExactlyTheTextsWithCapsLockOffAndOn) {
    struct Text {
        std::string text;
        bool byKeys;
    };
    const Text texts[] = {
        {"04A1B2C3", true},   // Hex of a tag
        {"x1F", true},        // a placeholder and a letter
        {"0305419896", true}, // 8H10D
        {"123,45678", true},  // WEG24A
        {"FF80032992A63E30", true},
        {"0A1B,cd", true},
        {" =+,<.>/?;:-_[{]}\\|`~'\"!@#$%^&*()abcXYZ", false}, // every key of a US keyboard
        // é ě € µ ✓ and a character beyond 16 bits
        {"\xC3\xA9\xC4\x9B\xE2\x82\xAC\xC2\xB5\xE2\x9C\x93\xF0\x9D\x84\x9E", false},
    };
    for (const bool capsLock : {false, true}) {
        setCapsLock(capsLock);
        NoRepeatWindow repeatWindow;
        KeyboardWedge wedge(m_injector.get(), repeatWindow);
        for (const auto& [text, byKeys] : texts) {
            SCOPED_TRACE(text + (capsLock ? " with Caps Lock on" : " with Caps Lock off"));
            g_packets = 0;
            wedge.TypeText(text);
            EXPECT_EQ(wedge.FCapsLockOn(), capsLock);
            EXPECT_EQ(receive(Utf16Length(text)), text);
            if (byKeys) {
                EXPECT_EQ(g_packets, 0) << "characters sent as themselves where the layout has keys";
            }
            EXPECT_FALSE(ModifierDown());
            EXPECT_FALSE((GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0 || (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0 ||
                         (GetAsyncKeyState(VK_MENU) & 0x8000) != 0);
            EXPECT_EQ(m_injector->capsLockOn(), capsLock) << "typing left Caps Lock changed";
        }
    }
}

// Enter and Tab come right after the text, once, with no modifier held, whatever the text needed.
TEST_F(WindowsKeys, EnterOrTabEndsTheEntryOnce) {
    struct Case {
        EntryEnd end;
        std::string text;
        std::string received;
    };
    const Case cases[] = {
        {EntryEnd::Enter, "04A1B2C3", "04A1B2C3\r"},
        {EntryEnd::Tab, "x1F", "x1F\t"},
        {EntryEnd::Tab, "A@", "A@\t"},
        {EntryEnd::Nothing, "123,45678", "123,45678"},
    };
    for (const bool capsLock : {false, true}) {
        setCapsLock(capsLock);
        NoRepeatWindow repeatWindow;
        KeyboardWedge wedge(m_injector.get(), repeatWindow);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text + (capsLock ? " with Caps Lock on" : " with Caps Lock off"));
            g_modifiedEnd = false;
            wedge.setEntryEnd(c.end);
            wedge.TypeText(c.text);
            // A mark after each entry shows what came after the text, if anything did.
            wedge.setEntryEnd(EntryEnd::Nothing);
            wedge.TypeText("=");
            EXPECT_EQ(receive(c.received.size() + 1), c.received + "=");
            EXPECT_FALSE(g_modifiedEnd);
        }
    }
}

} // namespace
