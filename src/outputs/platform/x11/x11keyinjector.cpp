#include "outputs/platform/x11/x11keyinjector.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <vector>

namespace codarvine {

namespace {

// One key press of the plan for a text: the key and the modifiers held down while it is pressed.
struct Stroke {
    KeyCode code = 0;
    unsigned int mods = 0;
};

// A key that gives the character in the current group, at some level, with the modifiers that choose that level.
struct Found {
    Stroke stroke;
    bool exact = false; // the key's keysym is the character's own (not the keypad's '1', say)
    int modifiers = 0;  // how many modifier keys it needs
};

// The keymap and state of one moment: read afresh for every text, so that a group switch or a new layout made while
// the program runs is followed.
class KeymapView {
public:
    explicit KeymapView(Display* display) {
        m_xkb = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
        XkbStateRec state{};
        if (XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
            m_group = state.group;
            m_lockedMods = state.locked_mods;
        }
        if (m_xkb != nullptr) {
            findModifierKey(XK_Shift_L, m_shiftCode, m_shiftMask);
            if (m_shiftCode == 0) {
                findModifierKey(XK_Shift_R, m_shiftCode, m_shiftMask);
            }
            findModifierKey(XK_ISO_Level3_Shift, m_level3Code, m_level3Mask);
        }
    }
    ~KeymapView() {
        if (m_xkb != nullptr) {
            XkbFreeKeyboard(m_xkb, 0, True);
        }
    }
    KeymapView(const KeymapView&) = delete;
    KeymapView& operator=(const KeymapView&) = delete;

    bool valid() const { return m_xkb != nullptr; }
    unsigned int lockedMods() const { return m_lockedMods; }

    // The key to press for `character` and the modifiers to hold: the character's own keysym before another that
    // gives the same character, then the fewest modifiers.
    std::optional<Stroke> find(char32_t character) const {
        if (m_xkb == nullptr) {
            return std::nullopt;
        }
        const xkb_keysym_t wanted = xkb_utf32_to_keysym(character);
        std::optional<Found> best;
        for (int code = m_xkb->min_key_code; code <= m_xkb->max_key_code; ++code) {
            const auto key = static_cast<KeyCode>(code);
            const int groups = XkbKeyNumGroups(m_xkb, key);
            if (groups == 0) {
                continue;
            }
            const int group = effectiveGroup(key, groups);
            XkbKeyTypePtr type = XkbKeyKeyType(m_xkb, key, group);
            for (int level = 0; level < type->num_levels; ++level) {
                const KeySym symbol = XkbKeySymEntry(m_xkb, key, level, group);
                if (symbol == NoSymbol) {
                    continue;
                }
                const bool exact = symbol == wanted;
                if (!exact && xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(symbol)) != character) {
                    continue;
                }
                const std::optional<unsigned int> mods = modsForLevel(type, level);
                if (!mods) {
                    continue;
                }
                const Found found{{key, *mods}, exact, __builtin_popcount(*mods)};
                if (!best || (found.exact && !best->exact) ||
                    (found.exact == best->exact && found.modifiers < best->modifiers)) {
                    best = found;
                }
            }
        }
        if (!best) {
            return std::nullopt;
        }
        return best->stroke;
    }

    // Keys with no symbol at all: free to carry, for a moment, a character the layout has no key for.
    std::vector<KeyCode> spareKeys() const {
        std::vector<KeyCode> spare;
        if (m_xkb == nullptr) {
            return spare;
        }
        // From the top, where no keyboard has keys, as other typing tools do.
        for (int code = m_xkb->max_key_code; code >= m_xkb->min_key_code; --code) {
            if (XkbKeyNumGroups(m_xkb, static_cast<KeyCode>(code)) == 0) {
                spare.push_back(static_cast<KeyCode>(code));
            }
        }
        return spare;
    }

    // The modifier keys that a stroke's mask stands for, as keycodes to press.
    std::vector<KeyCode> modifierKeys(unsigned int mods) const {
        std::vector<KeyCode> keys;
        if ((mods & m_shiftMask) != 0 && m_shiftCode != 0) {
            keys.push_back(m_shiftCode);
        }
        if ((mods & m_level3Mask) != 0 && m_level3Code != 0) {
            keys.push_back(m_level3Code);
        }
        return keys;
    }

private:
    int effectiveGroup(KeyCode key, int groups) const {
        int group = m_group;
        if (group < groups) {
            return group;
        }
        const unsigned char info = XkbKeyGroupInfo(m_xkb, key);
        switch (XkbOutOfRangeGroupAction(info)) {
        case XkbClampIntoRange:
            return groups - 1;
        case XkbRedirectIntoRange: {
            const int target = XkbOutOfRangeGroupNumber(info);
            return target < groups ? target : 0;
        }
        default: // wrap, the server's default
            return group % groups;
        }
    }

    // The level the key type chooses for the modifiers in effect (those pressed plus those locked, Caps Lock among
    // them).
    static int levelFor(XkbKeyTypePtr type, unsigned int mods) {
        const unsigned int relevant = mods & type->mods.mask;
        for (int i = 0; i < type->map_count; ++i) {
            const XkbKTMapEntryRec& entry = type->map[i];
            if (entry.active && entry.mods.mask == relevant) {
                return entry.level;
            }
        }
        return 0;
    }

    // The modifiers to hold so that, with the locked ones, the key type chooses `level`: none, Shift, AltGr, or both.
    std::optional<unsigned int> modsForLevel(XkbKeyTypePtr type, int level) const {
        std::array<unsigned int, 4> candidates{0, m_shiftMask, m_level3Mask, m_shiftMask | m_level3Mask};
        for (const unsigned int mods : candidates) {
            if ((mods & m_shiftMask) != 0 && m_shiftCode == 0) {
                continue;
            }
            if ((mods & m_level3Mask) != 0 && m_level3Code == 0) {
                continue;
            }
            if (levelFor(type, mods | m_lockedMods) == level) {
                return mods;
            }
        }
        return std::nullopt;
    }

    // A key of the current group whose first level is `symbol`, and the real modifier it sets.
    void findModifierKey(KeySym symbol, KeyCode& code, unsigned int& mask) const {
        for (int k = m_xkb->min_key_code; k <= m_xkb->max_key_code; ++k) {
            const auto key = static_cast<KeyCode>(k);
            const int groups = XkbKeyNumGroups(m_xkb, key);
            if (groups == 0 || m_xkb->map->modmap[key] == 0) {
                continue;
            }
            if (XkbKeySymEntry(m_xkb, key, 0, effectiveGroup(key, groups)) == symbol) {
                code = key;
                mask = m_xkb->map->modmap[key];
                return;
            }
        }
    }

    XkbDescPtr m_xkb = nullptr;
    int m_group = 0;
    unsigned int m_lockedMods = 0;
    KeyCode m_shiftCode = 0;
    unsigned int m_shiftMask = 0;
    KeyCode m_level3Code = 0;
    unsigned int m_level3Mask = 0;
};

class X11KeyInjector final : public KeyInjector {
public:
    explicit X11KeyInjector(Display* display) : m_display(display) {}
    ~X11KeyInjector() override { XCloseDisplay(m_display); }
    X11KeyInjector(const X11KeyInjector&) = delete;
    X11KeyInjector& operator=(const X11KeyInjector&) = delete;

    bool capsLockOn() override {
        XkbStateRec state{};
        return XkbGetState(m_display, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask) != 0;
    }

    std::optional<char32_t> untypable(std::u32string_view text) override {
        const KeymapView keymap(m_display);
        if (!keymap.valid()) {
            return text.empty() ? std::nullopt : std::optional<char32_t>(text.front());
        }
        std::size_t spareLeft = keymap.spareKeys().size();
        std::u32string borrowed;
        for (const char32_t character : text) {
            if (keymap.find(character) || borrowed.find(character) != std::u32string::npos) {
                continue;
            }
            if (spareLeft == 0 || xkb_utf32_to_keysym(character) == XKB_KEY_NoSymbol) {
                return character;
            }
            --spareLeft;
            borrowed.push_back(character);
        }
        return std::nullopt;
    }

    void typeText(std::u32string_view text, EntryEnd end,
                  bool /*capsLockOn: the server's own state is read*/) override {
        std::u32string missing;
        {
            const KeymapView keymap(m_display);
            for (const char32_t character : text) {
                if (!keymap.find(character) && missing.find(character) == std::u32string::npos) {
                    missing.push_back(character);
                }
            }
        }
        // Characters the active layout has no key for get a spare key for the moment; the keymap is put back exactly
        // as it was however the typing ends.
        Borrowed borrowed(m_display, missing);
        const KeymapView keymap(m_display);
        std::vector<Stroke> strokes;
        for (const char32_t character : text) {
            const std::optional<Stroke> stroke = keymap.find(character);
            if (!stroke) {
                return; // checked by untypable() before; nothing half typed if the keymap changed in between
            }
            strokes.push_back(*stroke);
        }
        if (end != EntryEnd::Nothing) {
            const std::optional<Stroke> stroke = keymap.find(end == EntryEnd::Enter ? U'\r' : U'\t');
            if (stroke) {
                strokes.push_back(*stroke);
            }
        }
        typeStrokes(keymap, strokes);
        if (borrowed.active()) {
            // The receiving applications translate the keys with the keymap they fetch after the change: it must
            // still hold the borrowed characters when they do.
            XSync(m_display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(kBorrowedKeyHoldMs));
        }
    }

    KeyWayIn wayIn() const override { return KeyWayIn::XTest; }

private:
    static constexpr int kBorrowedKeyHoldMs = 200;

    // Spare keys bound to characters for as long as it lives.
    class Borrowed {
    public:
        Borrowed(Display* display, std::u32string_view characters) : m_display(display) {
            if (characters.empty()) {
                return;
            }
            const KeymapView keymap(display);
            const std::vector<KeyCode> spare = keymap.spareKeys();
            for (std::size_t i = 0; i < characters.size() && i < spare.size(); ++i) {
                const KeyCode code = spare[i];
                int perKey = 0;
                KeySym* old = XGetKeyboardMapping(display, code, 1, &perKey);
                m_saved.push_back({code, std::vector<KeySym>(old, old + perKey)});
                XFree(old);
                KeySym symbol = xkb_utf32_to_keysym(characters[i]);
                XChangeKeyboardMapping(display, code, 1, &symbol, 1);
            }
            XSync(display, False);
        }
        ~Borrowed() {
            for (auto& [code, symbols] : m_saved) {
                XChangeKeyboardMapping(m_display, code, static_cast<int>(symbols.size()), symbols.data(), 1);
            }
            if (!m_saved.empty()) {
                XSync(m_display, False);
            }
        }
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;
        bool active() const { return !m_saved.empty(); }

    private:
        Display* m_display;
        std::vector<std::pair<KeyCode, std::vector<KeySym>>> m_saved;
    };

    // Modifiers are pressed when a character needs them, held across the characters that follow and need them too,
    // and released when one needs them released and at the end.
    void typeStrokes(const KeymapView& keymap, const std::vector<Stroke>& strokes) {
        std::vector<KeyCode> held;
        const auto hold = [&](unsigned int mods) {
            const std::vector<KeyCode> wanted = keymap.modifierKeys(mods);
            for (auto it = held.begin(); it != held.end();) {
                if (std::find(wanted.begin(), wanted.end(), *it) == wanted.end()) {
                    send(*it, False);
                    it = held.erase(it);
                } else {
                    ++it;
                }
            }
            for (const KeyCode key : wanted) {
                if (std::find(held.begin(), held.end(), key) == held.end()) {
                    send(key, True);
                    held.push_back(key);
                }
            }
        };
        for (const Stroke& stroke : strokes) {
            hold(stroke.mods);
            send(stroke.code, True);
            send(stroke.code, False);
        }
        hold(0);
        XFlush(m_display);
    }

    void send(KeyCode code, Bool down) { XTestFakeKeyEvent(m_display, code, down, CurrentTime); }

    Display* m_display;
};

} // namespace

std::unique_ptr<KeyInjector> MakeX11KeyInjector(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) {
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    int opcode = 0;
    int xkbMajor = XkbMajorVersion;
    int xkbMinor = XkbMinorVersion;
    // XKB tells which key and level give a character in the active group; every X server of today has it.
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) ||
        !XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &xkbMajor, &xkbMinor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11KeyInjector>(display);
}

} // namespace codarvine
