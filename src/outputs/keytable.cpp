#include "outputs/keytable.h"

#include <array>

namespace codarvine {

namespace {

struct OtherKey {
    char character;
    VirtualKey key;
    ShiftState shift;
};

constexpr std::array<OtherKey, 33> kOtherKeys{{
    {' ', vk::Space, ShiftState::Unchanged},
    {'=', vk::OemPlus, ShiftState::Released},
    {'+', vk::OemPlus, ShiftState::Pressed},
    {',', vk::OemComma, ShiftState::Released},
    {'<', vk::OemComma, ShiftState::Pressed},
    {'.', vk::OemPeriod, ShiftState::Released},
    {'>', vk::OemPeriod, ShiftState::Pressed},
    {'/', vk::Oem2, ShiftState::Released},
    {'?', vk::Oem2, ShiftState::Pressed},
    {';', vk::Oem1, ShiftState::Released},
    {':', vk::Oem1, ShiftState::Pressed},
    {'-', vk::OemMinus, ShiftState::Released},
    {'_', vk::OemMinus, ShiftState::Pressed},
    {'[', vk::Oem4, ShiftState::Released},
    {'{', vk::Oem4, ShiftState::Pressed},
    {']', vk::Oem6, ShiftState::Released},
    {'}', vk::Oem6, ShiftState::Pressed},
    {'\\', vk::Oem5, ShiftState::Released},
    {'|', vk::Oem5, ShiftState::Pressed},
    {'`', vk::Oem3, ShiftState::Released},
    {'~', vk::Oem3, ShiftState::Pressed},
    {'\'', vk::Oem7, ShiftState::Released},
    {'"', vk::Oem7, ShiftState::Pressed},
    // The shifted digit row.
    {'!', vk::Digit0 + 1, ShiftState::Pressed},
    {'@', vk::Digit0 + 2, ShiftState::Pressed},
    {'#', vk::Digit0 + 3, ShiftState::Pressed},
    {'$', vk::Digit0 + 4, ShiftState::Pressed},
    {'%', vk::Digit0 + 5, ShiftState::Pressed},
    {'^', vk::Digit0 + 6, ShiftState::Pressed},
    {'&', vk::Digit0 + 7, ShiftState::Pressed},
    {'*', vk::Digit0 + 8, ShiftState::Pressed},
    {'(', vk::Digit0 + 9, ShiftState::Pressed},
    {')', vk::Digit0, ShiftState::Pressed},
}};

ShiftState ShiftFor(bool wanted) {
    return wanted ? ShiftState::Pressed : ShiftState::Released;
}

} // namespace

std::optional<CharacterKey> KeyForCharacter(char character, bool capsLockOn) {
    if (character >= '0' && character <= '9') {
        return CharacterKey{static_cast<VirtualKey>(vk::Digit0 + (character - '0')), ShiftState::Released};
    }
    if (character >= 'A' && character <= 'Z') {
        return CharacterKey{static_cast<VirtualKey>(vk::LetterA + (character - 'A')), ShiftFor(!capsLockOn)};
    }
    if (character >= 'a' && character <= 'z') {
        return CharacterKey{static_cast<VirtualKey>(vk::LetterA + (character - 'a')), ShiftFor(capsLockOn)};
    }
    for (const OtherKey& row : kOtherKeys) {
        if (row.character == character) {
            return CharacterKey{row.key, row.shift};
        }
    }
    return std::nullopt;
}

} // namespace codarvine
