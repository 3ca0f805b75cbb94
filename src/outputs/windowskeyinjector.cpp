// Key events into the Windows input queue with SendInput, one event per call as a keyboard driver would send them.
#include "outputs/platformkeyinjector.h"

#include <windows.h>

namespace codarvine {

namespace {

class WindowsKeyInjector final : public KeyInjector {
public:
    void keyDown(VirtualKey key) override { send(key, 0); }
    void keyUp(VirtualKey key) override { send(key, KEYEVENTF_KEYUP); }

    // Only the toggle bit: the high bit says the key is held, which while it is being pressed to switch Caps Lock
    // off would report it on and invert every letter.
    bool capsLockOn() override { return (GetKeyState(VK_CAPITAL) & 0x0001) != 0; }

private:
    static void send(VirtualKey key, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = 0;
        input.ki.dwFlags = flags;
        input.ki.time = 0;
        input.ki.dwExtraInfo = 0;
        SendInput(1, &input,
                  static_cast<int>(sizeof(INPUT))); // not checked: an event the system refuses is simply not typed
    }
};

} // namespace

std::unique_ptr<KeyInjector> MakePlatformKeyInjector() {
    return std::make_unique<WindowsKeyInjector>();
}

} // namespace codarvine
