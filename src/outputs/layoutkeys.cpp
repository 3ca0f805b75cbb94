/*
 * Turns a text into Windows key events in two stages. First LayoutCharacters collects what each
 * key of a layout typed and keeps one preferred key per character; then WindowsKeyEventsForText()
 * looks every character up there and writes the events through an EventWriter. The writer
 * remembers which modifiers are down, so a run of characters with the same shift state presses
 * them once. The layout has to be filled with add() before the text is converted, as a character
 * not found in it goes out as UTF-16 units.
 */
#include "outputs/layoutkeys.h"

namespace codarvine {

namespace {

bool OnNumericKeypad(VirtualKey key) {
    return key >= vk::Numpad0 && key <= vk::Divide;
}

// The result only ranks keys: Shift costs 1, AltGr 2 and both together 3, so Shift wins over
// AltGr.
int ModifierCount(ModifierKeys modifiers) {
    // AltGr is two keys pressed (Ctrl and Alt).
    return ((modifiers & modifier::Shift) != 0 ? 1 : 0) + ((modifiers & modifier::AltGr) != 0 ? 2 : 0);
}

// False on a tie, so add() keeps the key it was given first.
bool Better(LayoutKey candidate, LayoutKey known) {
    if (OnNumericKeypad(candidate.key) != OnNumericKeypad(known.key)) {
        return !OnNumericKeypad(candidate.key);
    }
    return ModifierCount(candidate.modifiers) < ModifierCount(known.modifiers);
}

// The character of a key's UTF-16 answer when it is exactly one character.
std::optional<char32_t> SingleCharacter(std::u16string_view typed) {
    if (typed.size() == 1 && (typed[0] < 0xD800 || typed[0] > 0xDFFF)) {
        return typed[0];
    }
    // A high surrogate followed by a low one is one character: 0xD83D 0xDE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600. A lone surrogate or a pair in the wrong order gives nothing.
    if (typed.size() == 2 && typed[0] >= 0xD800 && typed[0] <= 0xDBFF && typed[1] >= 0xDC00 && typed[1] <= 0xDFFF) {
        return 0x10000 + ((static_cast<char32_t>(typed[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(typed[1]) - 0xDC00);
    }
    return std::nullopt;
}

// Appends to a vector it does not own, which must outlive it. Callers end with
// hold(modifier::None), since nothing here releases the modifiers by itself.
class EventWriter {
public:
    explicit EventWriter(std::vector<WindowsKeyEvent>& events) : m_events(events) {}

    void hold(ModifierKeys wanted) {
        // Only the difference is sent. From Shift (1) to AltGr (2), released is 1 and pressed is
        // 2, and Shift goes up before Ctrl and Alt go down, so the two states never mix.
        const auto released = static_cast<ModifierKeys>(m_held & ~wanted);
        const auto pressed = static_cast<ModifierKeys>(wanted & ~m_held);
        // Alt goes up before Ctrl, in the reverse order of pressing.
        if ((released & modifier::AltGr) != 0) {
            key(vk::Menu, false);
            key(vk::Control, false);
        }
        if ((released & modifier::Shift) != 0) {
            key(vk::Shift, false);
        }
        if ((pressed & modifier::Shift) != 0) {
            key(vk::Shift, true);
        }
        if ((pressed & modifier::AltGr) != 0) {
            key(vk::Control, true);
            key(vk::Menu, true);
        }
        m_held = wanted;
    }

    void press(VirtualKey virtualKey) {
        key(virtualKey, true);
        key(virtualKey, false);
    }

    void unit(char16_t utf16) {
        m_events.push_back({static_cast<std::uint16_t>(utf16), true, true});
        m_events.push_back({static_cast<std::uint16_t>(utf16), true, false});
    }

private:
    void key(VirtualKey virtualKey, bool down) { m_events.push_back({virtualKey, false, down}); }

    std::vector<WindowsKeyEvent>& m_events;
    ModifierKeys m_held = modifier::None;
};

} // namespace

void LayoutCharacters::add(LayoutKey key, std::u16string_view typed) {
    const std::optional<char32_t> character = SingleCharacter(typed);
    if (!character) {
        return;
    }
    const auto known = m_keys.find(*character);
    if (known == m_keys.end()) {
        m_keys.emplace(*character, key);
    } else if (Better(key, known->second)) {
        known->second = key;
    }
}

std::optional<LayoutKey> LayoutCharacters::keyFor(char32_t character) const {
    const auto found = m_keys.find(character);
    if (found == m_keys.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<WindowsKeyEvent> WindowsKeyEventsForText(std::u32string_view text, EntryEnd end,
                                                     const LayoutCharacters& layout) {
    std::vector<WindowsKeyEvent> events;
    EventWriter writer(events);
    for (const char32_t character : text) {
        if (const std::optional<LayoutKey> key = layout.keyFor(character)) {
            writer.hold(key->modifiers);
            writer.press(key->key);
            continue;
        }
        writer.hold(modifier::None);
        if (character >= 0x10000) {
            // The reverse of SingleCharacter(): 0x1F600 has offset 0xF600, whose upper bits 0x3D
            // give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            const char32_t offset = character - 0x10000;
            writer.unit(static_cast<char16_t>(0xD800 + (offset >> 10)));
            writer.unit(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        } else {
            writer.unit(static_cast<char16_t>(character));
        }
    }
    writer.hold(modifier::None);
    if (end == EntryEnd::Enter) {
        writer.press(vk::Return);
    } else if (end == EntryEnd::Tab) {
        writer.press(vk::Tab);
    }
    return events;
}

} // namespace codarvine
