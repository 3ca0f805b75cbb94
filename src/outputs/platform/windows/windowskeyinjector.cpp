// Key events into the Windows input queue with SendInput. The keys come from the keyboard layout of the application
// with the focus, asked with ToUnicodeEx what each key gives in each shift state: VkKeyScanExW answers from a table
// of its own, which under wine is not what the keys then type (it names Ctrl+Alt keys that type nothing there).
#include "outputs/layoutkeys.h"
#include "outputs/platformkeyinjector.h"

#include <windows.h>

#include <array>
#include <vector>

namespace codarvine {

namespace {

// ToUnicodeEx leaves the system's keyboard state (a pending dead key) alone (Windows 10 1607 and later).
constexpr UINT kKeepKeyboardState = 0x4;

// The layout the receiving application types with: each thread of Windows has its own.
HKL ForegroundLayout() {
    const HWND foreground = GetForegroundWindow();
    const DWORD thread = foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    return GetKeyboardLayout(thread);
}

bool TypesCharacters(UINT key) {
    switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_PACKET:
        return false;
    default:
        // Below Backspace: mouse buttons and Cancel.
        return key >= VK_BACK;
    }
}

// A dead key's pending accent would otherwise come out on the next key asked (where the system keeps it anyway).
void ClearDeadKey(HKL layout) {
    const std::array<BYTE, 256> noKeys{};
    std::array<WCHAR, 8> typed{};
    for (int i = 0; i < 4; ++i) {
        if (ToUnicodeEx(VK_SPACE, MapVirtualKeyExW(VK_SPACE, MAPVK_VK_TO_VSC, layout), noKeys.data(), typed.data(),
                        static_cast<int>(typed.size()), kKeepKeyboardState, layout) >= 0) {
            return;
        }
    }
}

LayoutCharacters AskLayout(HKL layout, bool capsLockOn) {
    LayoutCharacters characters;
    for (const ModifierKeys modifiers : {modifier::None, modifier::Shift, modifier::AltGr, modifier::ShiftAltGr}) {
        std::array<BYTE, 256> keys{};
        // Caps Lock changes what the letters give, so the layout is asked with it as it is.
        keys[VK_CAPITAL] = capsLockOn ? 0x01 : 0x00;
        if ((modifiers & modifier::Shift) != 0) {
            keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
        }
        if ((modifiers & modifier::AltGr) != 0) {
            keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
            keys[VK_MENU] = keys[VK_LMENU] = 0x80;
        }
        for (UINT key = 1; key < 0xFF; ++key) {
            if (!TypesCharacters(key)) {
                continue;
            }
            std::array<WCHAR, 8> typed{};
            const int count = ToUnicodeEx(key, MapVirtualKeyExW(key, MAPVK_VK_TO_VSC, layout), keys.data(),
                                          typed.data(), static_cast<int>(typed.size()), kKeepKeyboardState, layout);
            if (count < 0) {
                ClearDeadKey(layout);
                continue;
            }
            characters.add(
                {static_cast<VirtualKey>(key), modifiers},
                std::u16string_view(reinterpret_cast<const char16_t*>(typed.data()), static_cast<std::size_t>(count)));
        }
    }
    return characters;
}

INPUT ToInput(const WindowsKeyEvent& event, HKL layout) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    if (event.unicode) {
        input.ki.wScan = event.code;
        input.ki.dwFlags = KEYEVENTF_UNICODE;
    } else {
        input.ki.wVk = event.code;
        // The key's scan code too, for applications that read that rather than the virtual key.
        const UINT scan = MapVirtualKeyExW(event.code, MAPVK_VK_TO_VSC_EX, layout);
        input.ki.wScan = static_cast<WORD>(scan & 0xFF);
        input.ki.dwFlags = (scan & 0xFF00) == 0xE000 ? KEYEVENTF_EXTENDEDKEY : 0;
    }
    if (!event.down) {
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
    }
    return input;
}

class WindowsKeyInjector final : public KeyInjector {
public:
    // Only the toggle bit: the high bit says the key is held, which while it is being pressed to switch Caps Lock
    // off would report it on and invert every letter.
    bool capsLockOn() override { return (GetKeyState(VK_CAPITAL) & 0x0001) != 0; }

    // A character without a key in the layout is sent as itself, so only characters no way in types are refused.
    std::optional<char32_t> untypable(std::u32string_view text) override {
        for (const char32_t character : text) {
            if (!IsTypableCharacter(character)) {
                return character;
            }
        }
        return std::nullopt;
    }

    void typeText(std::u32string_view text, EntryEnd end, bool capsLockOn) override {
        const HKL layout = ForegroundLayout();
        const std::vector<WindowsKeyEvent> events = WindowsKeyEventsForText(text, end, AskLayout(layout, capsLockOn));
        std::vector<INPUT> inputs;
        inputs.reserve(events.size());
        for (const WindowsKeyEvent& event : events) {
            inputs.push_back(ToInput(event, layout));
        }
        // In one call, so that the user's own keys cannot come between a modifier and its key. Not checked: events
        // the system refuses (a window of higher integrity has the focus) are simply not typed.
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), static_cast<int>(sizeof(INPUT)));
    }

    KeyWayIn wayIn() const override { return KeyWayIn::SendInput; }
};

} // namespace

std::unique_ptr<KeyInjector> MakePlatformKeyInjector() {
    return std::make_unique<WindowsKeyInjector>();
}

} // namespace codarvine
