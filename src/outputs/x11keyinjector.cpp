/*
 * Types keys by sending synthetic events to an X server. A virtual key is turned into a keysym,
 * the keysym into a keycode of the server's keymap, and XTest then presses or releases that code.
 * The factory opens the connection and probes the extensions before it builds the injector, which
 * from then on owns the connection and closes it.
 */
#include "outputs/x11keyinjector.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace codarvine {

namespace {

// The keysym printed on the US-layout key that a virtual key names; the server's keymap says which key has it.
KeySym KeySymOf(VirtualKey key) {
    // Digits and letters are consecutive in both numberings, so an offset is enough: Digit0 + 7
    // gives XK_0 + 7, which is XK_7.
    if (key >= vk::Digit0 && key <= vk::Digit0 + 9) {
        return XK_0 + static_cast<KeySym>(key - vk::Digit0);
    }
    // The lower-case keysym names the key itself; Shift is a separate key event and is not added
    // here.
    if (key >= vk::LetterA && key <= vk::LetterA + 25) {
        return XK_a + static_cast<KeySym>(key - vk::LetterA);
    }
    switch (key) {
    case vk::Shift:
        return XK_Shift_L;
    case vk::Space:
        return XK_space;
    case vk::Oem1:
        return XK_semicolon;
    case vk::OemPlus:
        return XK_equal;
    case vk::OemComma:
        return XK_comma;
    case vk::OemMinus:
        return XK_minus;
    case vk::OemPeriod:
        return XK_period;
    case vk::Oem2:
        return XK_slash;
    case vk::Oem3:
        return XK_grave;
    case vk::Oem4:
        return XK_bracketleft;
    case vk::Oem5:
        return XK_backslash;
    case vk::Oem6:
        return XK_bracketright;
    case vk::Oem7:
        return XK_apostrophe;
    default:
        // NoSymbol makes send drop the key without an event.
        return NoSymbol;
    }
}

class X11KeyInjector final : public KeyInjector {
public:
    X11KeyInjector(Display* display, bool hasXkb) : m_display(display), m_hasXkb(hasXkb) {}
    ~X11KeyInjector() override { XCloseDisplay(m_display); }
    // A copy would close the same connection a second time.
    X11KeyInjector(const X11KeyInjector&) = delete;
    X11KeyInjector& operator=(const X11KeyInjector&) = delete;

    void keyDown(VirtualKey key) override { send(key, True); }
    void keyUp(VirtualKey key) override { send(key, False); }

    bool capsLockOn() override {
        if (m_hasXkb) {
            XkbStateRec state{};
            if (XkbGetState(m_display, XkbUseCoreKbd, &state) == Success) {
                // Only locked modifiers count, so a modifier that is merely held down is left out.
                return (state.locked_mods & LockMask) != 0;
            }
        }
        // Without XKB the core pointer query still reports the modifiers in effect.
        Window root = 0;
        // The query insists on all these outputs; only the mask is used.
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned int mask = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x, &y, &mask);
        return (mask & LockMask) != 0;
    }

private:
    void send(VirtualKey key, Bool down) {
        const KeySym symbol = KeySymOf(key);
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(m_display, symbol);
        if (code == 0) {
            return; // the keymap has no such key: nothing can type it
        }
        XTestFakeKeyEvent(m_display, code, down, CurrentTime);
        // Each event goes out now, in order, rather than when the buffer happens to fill.
        XFlush(m_display);
    }

    Display* m_display;
    bool m_hasXkb;
};

} // namespace

// A null name makes Xlib use the DISPLAY variable. Returns null when the display cannot be opened
// or lacks XTest.
std::unique_ptr<KeyInjector> MakeX11KeyInjector(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) {
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        // No injector owns the connection yet, so it is closed here.
        XCloseDisplay(display);
        return nullptr;
    }
    int opcode = 0;
    // The versions go in as those of the headers and come back as the server's.
    int xkbMajor = XkbMajorVersion;
    int xkbMinor = XkbMinorVersion;
    const bool hasXkb = XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &xkbMajor, &xkbMinor) != 0;
    return std::make_unique<X11KeyInjector>(display, hasXkb);
}

} // namespace codarvine
