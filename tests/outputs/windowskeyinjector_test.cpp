// The SendInput injector end to end: the keyboard wedge types field texts into a window of this test, which reads
// back the characters the system made of the key events. Needs a desktop (under wine: an X server, e.g. Xvfb).
#include "outputs/keyboardwedge.h"
#include "outputs/platformkeyinjector.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

namespace {

using codarvine::KeyboardWedge;
using codarvine::KeyInjector;

// Only the typing matters here: every text is typed.
class NoRepeatWindow final : public codarvine::RepeatWindow {
public:
    bool isRunning() const override { return false; }
    void restart(int) override {}
};

std::string g_received;

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        g_received.push_back(static_cast<char>(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void DispatchPending() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

class WindowsKeys : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ReceiverProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "CodarvineKeyReceiver";
        RegisterClassA(&windowClass);
        m_window = CreateWindowA("CodarvineKeyReceiver", "Key receiver", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320,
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
        setCapsLock(false);
        g_received.clear();
    }

    void TearDown() override {
        if (m_window != nullptr) {
            if (m_injector) {
                setCapsLock(false);
            }
            DestroyWindow(m_window);
        }
    }

    // Waits until `count` characters have arrived, or a generous guard against events that never come.
    std::string receive(std::size_t count) {
        const ULONGLONG end = GetTickCount64() + 10000;
        while (g_received.size() < count && GetTickCount64() < end) {
            DispatchPending();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        DispatchPending();
        std::string got;
        got.swap(g_received);
        return got;
    }

    // Caps Lock toggled as a user does, with the key itself; the injector must then read the new state.
    void setCapsLock(bool on) {
        if (m_injector->capsLockOn() != on) {
            m_injector->keyDown(VK_CAPITAL);
            m_injector->keyUp(VK_CAPITAL);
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

TEST_F(WindowsKeys, TheWindowReceivesExactlyTheFieldTextsWithCapsLockOffAndOn) {
    const std::string texts[] = {
        "0012345678", // Hex
        "x1F",        // a placeholder and a Shifted letter
        "123,45678",  // WEG24A
        "FF80032992A63E30",
        " =+,<.>/?;:-_[{]}\\|`~'\"!@#$%^&*()abcXYZ", // every key of the table
    };
    for (const bool capsLock : {false, true}) {
        setCapsLock(capsLock);
        NoRepeatWindow repeatWindow;
        KeyboardWedge wedge(m_injector.get(), repeatWindow);
        for (const std::string& text : texts) {
            SCOPED_TRACE(text + (capsLock ? " with Caps Lock on" : " with Caps Lock off"));
            wedge.TypeText(text);
            EXPECT_EQ(wedge.FCapsLockOn(), capsLock);
            EXPECT_EQ(receive(text.size()), text);
        }
    }
}

TEST_F(WindowsKeys, NothingFollowsTheTextAndShiftIsReleased) {
    NoRepeatWindow repeatWindow;
    KeyboardWedge wedge(m_injector.get(), repeatWindow);
    wedge.TypeText("ABC");
    EXPECT_EQ(receive(3), "ABC");
    EXPECT_FALSE(wedge.FShiftDown());
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    // Nothing else arrives: a further key shows what came next.
    wedge.TypeText("1");
    EXPECT_EQ(receive(1), "1");
}

} // namespace
