/*
 * Maps characters to US-layout keys and lays a text out as key presses and releases.
 * KeyForCharacter computes digits and letters and looks the rest up in a table; KeyEventsForText
 * asks it for each character in turn and tracks Shift, so that Shift events appear only where the
 * state changes.
 */
#include "outputs/keytable.h"

#include <array>

namespace codarvine {

namespace {

struct OtherKey {
    char32_t character;
    VirtualKey key;
    ShiftState shift;
};

// Digits and letters are missing here because KeyForCharacter handles them before it searches.
// Each character has one row, so the order of rows does not matter. The Shift states are fixed,
// since Caps Lock changes letters only.
constexpr std::array<OtherKey, 33> kOtherKeys{{
    {U' ', vk::Space, ShiftState::Unchanged},
    {U'=', vk::OemPlus, ShiftState::Released},
    {U'+', vk::OemPlus, ShiftState::Pressed},
    {U',', vk::OemComma, ShiftState::Released},
    {U'<', vk::OemComma, ShiftState::Pressed},
    {U'.', vk::OemPeriod, ShiftState::Released},
    {U'>', vk::OemPeriod, ShiftState::Pressed},
    {U'/', vk::Oem2, ShiftState::Released},
    {U'?', vk::Oem2, ShiftState::Pressed},
    {U';', vk::Oem1, ShiftState::Released},
    {U':', vk::Oem1, ShiftState::Pressed},
    {U'-', vk::OemMinus, ShiftState::Released},
    {U'_', vk::OemMinus, ShiftState::Pressed},
    {U'[', vk::Oem4, ShiftState::Released},
    {U'{', vk::Oem4, ShiftState::Pressed},
    {U']', vk::Oem6, ShiftState::Released},
    {U'}', vk::Oem6, ShiftState::Pressed},
    {U'\\', vk::Oem5, ShiftState::Released},
    {U'|', vk::Oem5, ShiftState::Pressed},
    {U'`', vk::Oem3, ShiftState::Released},
    {U'~', vk::Oem3, ShiftState::Pressed},
    {U'\'', vk::Oem7, ShiftState::Released},
    {U'"', vk::Oem7, ShiftState::Pressed},
    // The shifted digit row.
    {U'!', vk::Digit0 + 1, ShiftState::Pressed},
    {U'@', vk::Digit0 + 2, ShiftState::Pressed},
    {U'#', vk::Digit0 + 3, ShiftState::Pressed},
    {U'$', vk::Digit0 + 4, ShiftState::Pressed},
    {U'%', vk::Digit0 + 5, ShiftState::Pressed},
    {U'^', vk::Digit0 + 6, ShiftState::Pressed},
    {U'&', vk::Digit0 + 7, ShiftState::Pressed},
    {U'*', vk::Digit0 + 8, ShiftState::Pressed},
    {U'(', vk::Digit0 + 9, ShiftState::Pressed},
    {U')', vk::Digit0, ShiftState::Pressed},
}};

ShiftState ShiftFor(bool wanted) {
    return wanted ? ShiftState::Pressed : ShiftState::Released;
}

} // namespace

std::optional<CharacterKey> KeyForCharacter(char32_t character, bool capsLockOn) {
    if (character >= U'0' && character <= U'9') {
        // The codes run in sequence: '7' gives 48 + 7 = 55.
        return CharacterKey{static_cast<VirtualKey>(vk::Digit0 + (character - U'0')), ShiftState::Released};
    }
    if (character >= U'A' && character <= U'Z') {
        // Shift reverses Caps Lock for letters: 'C' is key 67 with Shift while Caps Lock is off,
        // and without Shift while it is on.
        return CharacterKey{static_cast<VirtualKey>(vk::LetterA + (character - U'A')), ShiftFor(!capsLockOn)};
    }
    if (character >= U'a' && character <= U'z') {
        return CharacterKey{static_cast<VirtualKey>(vk::LetterA + (character - U'a')), ShiftFor(capsLockOn)};
    }
    for (const OtherKey& row : kOtherKeys) {
        if (row.character == character) {
            return CharacterKey{row.key, row.shift};
        }
    }
    return std::nullopt;
}

// With Caps Lock off, "AB1" gives Shift down, A down and up, B down and up, Shift up, then 1 down
// and up: eight events.
std::vector<KeyEvent> KeyEventsForText(std::u32string_view text, EntryEnd end, bool capsLockOn) {
    std::vector<KeyEvent> events;
    bool shiftDown = false;
    const auto setShift = [&](bool down) {
        // An event is added only on a change, so each Shift press is matched by one release.
        if (shiftDown != down) {
            events.push_back({vk::Shift, down});
            shiftDown = down;
        }
    };
    const auto press = [&](VirtualKey key) {
        events.push_back({key, true});
        events.push_back({key, false});
    };
    for (const char32_t character : text) {
        const std::optional<CharacterKey> key = KeyForCharacter(character, capsLockOn);
        if (!key) {
            continue;
        }
        // A space leaves Shift as it is, so in "A B" it stays held from the first letter to the
        // last.
        if (key->shift != ShiftState::Unchanged) {
            setShift(key->shift == ShiftState::Pressed);
        }
        press(key->key);
    }
    // Does nothing when the last character already left Shift released.
    setShift(false);
    switch (end) {
    case EntryEnd::Nothing:
        break;
    case EntryEnd::Enter:
        press(vk::Return);
        break;
    case EntryEnd::Tab:
        press(vk::Tab);
        break;
    }
    return events;
}

} // namespace codarvine
