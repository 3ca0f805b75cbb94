// Which keys of a Windows keyboard layout type a text: the layout itself is asked what each key gives in each shift
// state (the injector does that with ToUnicodeEx), and the text becomes SendInput key events from the answers, with
// the character itself sent (KEYEVENTF_UNICODE) where the layout has no key for it. Pure, so that a French or Czech
// layout can be tried without Windows.
#pragma once

#include "outputs/keyinjector.h"
#include "outputs/keytable.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace codarvine {

// The modifier keys that choose a key's shift state; AltGr is Ctrl+Alt, which is what the layouts answer to.
using ModifierKeys = std::uint8_t;
namespace modifier {
constexpr ModifierKeys None = 0;
constexpr ModifierKeys Shift = 1;
constexpr ModifierKeys AltGr = 2;
constexpr ModifierKeys ShiftAltGr = Shift | AltGr;
} // namespace modifier

namespace vk {
constexpr VirtualKey Control = 17;
constexpr VirtualKey Menu = 18; // Alt
constexpr VirtualKey Numpad0 = 96;
constexpr VirtualKey Divide = 111; // the last key of the numeric keypad
} // namespace vk

struct LayoutKey {
    VirtualKey key;
    ModifierKeys modifiers;
    bool operator==(const LayoutKey&) const = default;
};

// The characters of one layout, as its keys answered in every shift state tried, with the Caps Lock state of the
// moment already applied by the layout.
class LayoutCharacters {
public:
    // What `key` typed: a single character counts; nothing, a dead key's wait for the next key, or several characters
    // at once (some layouts have such keys) do not.
    void add(LayoutKey key, std::u16string_view typed);
    // The key for `character`: a key of the main block before one of the numeric keypad (a form may take those for
    // navigation or calculation), then the fewest modifiers, then the first key asked.
    std::optional<LayoutKey> keyFor(char32_t character) const;

private:
    std::unordered_map<char32_t, LayoutKey> m_keys;
};

// One SendInput keyboard event: a virtual key, or one UTF-16 unit of a character sent as itself.
struct WindowsKeyEvent {
    std::uint16_t code; // the virtual key, or the UTF-16 unit when `unicode`
    bool unicode;
    bool down;
    bool operator==(const WindowsKeyEvent&) const = default;
};

// The events that type `text` and then `end` with `layout`: modifiers are pressed when a character needs them, held
// across the characters that follow and need the same, and all released before a character sent as itself (a held
// Ctrl+Alt would make it a shortcut for the receiving form) and at the end of the text, before Enter or Tab (Shift+Tab
// would step back in the receiving form).
std::vector<WindowsKeyEvent> WindowsKeyEventsForText(std::u32string_view text, EntryEnd end,
                                                     const LayoutCharacters& layout);

} // namespace codarvine
