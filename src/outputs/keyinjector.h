// Where the keyboard wedge's text goes: the application with the keyboard focus, through whatever way in the desktop
// offers (XTest, a Wayland virtual keyboard, the desktop portal, SendInput), or a recorder in tests. Each way in
// turns a character into what the user's active keyboard layout needs, so a code arrives as its text and not as the
// characters its keys would give on a US keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace codarvine {

// What follows a typed code: the receiving form may want Enter to take the entry or Tab to move to its next field.
enum class EntryEnd {
    Nothing,
    Enter,
    Tab,
};

// How the keys reach other applications; the window names it in the keyboard entry's status tip.
enum class KeyWayIn {
    XTest,                  // X11, and X applications of a Wayland desktop through XWayland
    WaylandVirtualKeyboard, // wlroots desktops: a keyboard of our own with a keymap of exactly the typed characters
    DesktopPortal,          // GNOME and KDE Plasma: the desktop portal's remote desktop session
    SendInput,              // Windows
    Recorded,               // tests
};

// A character that can be typed at all: no control character (they would act, not print), no half of a surrogate
// pair, nothing beyond Unicode.
bool IsTypableCharacter(char32_t character);

// Stands for a byte that is not part of valid UTF-8; no way in can type it.
constexpr char32_t kNotACharacter = 0xDC00;

// The characters of a field's UTF-8 text.
std::u32string DecodeUtf8(std::string_view text);

class KeyInjector {
public:
    virtual ~KeyInjector() = default;
    // Whether Caps Lock is locked on now.
    virtual bool capsLockOn() = 0;
    // The first character of `text` that this way in cannot type now; none when it can type the whole text.
    virtual std::optional<char32_t> untypable(std::u32string_view text) = 0;
    // Types `text` and then the key of `end` into the application with the keyboard focus, whatever the layout
    // active there. `capsLockOn` is the state the wedge sampled for this text. Leaves the keyboard as it found it:
    // no modifier held, the keymap unchanged.
    virtual void typeText(std::u32string_view text, EntryEnd end, bool capsLockOn) = 0;
    virtual KeyWayIn wayIn() const = 0;
};

} // namespace codarvine
