// The keys that type a code text on a US keyboard layout, named by Windows virtual-key codes: the platform-neutral
// description of a typed text that the tests check the wedge against. The ways in themselves ask the user's active
// layout instead (a key that gives '1' on a US keyboard gives '&' on a French one).
#pragma once

#include "outputs/keyinjector.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace codarvine {

using VirtualKey = std::uint8_t;

namespace vk {
constexpr VirtualKey Tab = 9;
constexpr VirtualKey Return = 13; // Enter
constexpr VirtualKey Shift = 16;
constexpr VirtualKey Space = 32;
constexpr VirtualKey Digit0 = 48;  // '0' to '9': 48 to 57
constexpr VirtualKey LetterA = 65; // 'A' to 'Z': 65 to 90
constexpr VirtualKey Oem1 = 186;   // ; :
constexpr VirtualKey OemPlus = 187;
constexpr VirtualKey OemComma = 188;
constexpr VirtualKey OemMinus = 189;
constexpr VirtualKey OemPeriod = 190;
constexpr VirtualKey Oem2 = 191; // / ?
constexpr VirtualKey Oem3 = 192; // ` ~
constexpr VirtualKey Oem4 = 219; // [ {
constexpr VirtualKey Oem5 = 220; // \ |
constexpr VirtualKey Oem6 = 221; // ] }
constexpr VirtualKey Oem7 = 222; // ' "
} // namespace vk

enum class ShiftState {
    Released,
    Pressed,
    Unchanged, // the space bar types a space either way
};

struct CharacterKey {
    VirtualKey key;
    ShiftState shift;
    bool operator==(const CharacterKey&) const = default;
};

struct KeyEvent {
    VirtualKey key;
    bool down;
    bool operator==(const KeyEvent&) const = default;
};

// None for a character no US key types (control characters, anything outside ASCII). With Caps Lock on, letters
// need the opposite Shift state to come out in the case asked for.
std::optional<CharacterKey> KeyForCharacter(char32_t character, bool capsLockOn);

// The key events that type `text` and then `end` on a US layout: Shift is pressed when a character needs it, held
// across the characters that follow and need it too, and released when one needs it released and at the end of the
// text, before Enter or Tab (Shift+Tab would step back in the receiving form). Characters without a key are left out.
std::vector<KeyEvent> KeyEventsForText(std::u32string_view text, EntryEnd end, bool capsLockOn);

} // namespace codarvine
