// Which key, and which Shift state, types one character of a code text on a US keyboard layout.
#pragma once

#include "outputs/keyinjector.h"

#include <optional>

namespace codarvine {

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

// None for a character no key types (control characters, anything outside ASCII). With Caps Lock on, letters
// need the opposite Shift state to come out in the case asked for.
std::optional<CharacterKey> KeyForCharacter(char character, bool capsLockOn);

} // namespace codarvine
