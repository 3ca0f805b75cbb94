// The keymap a Wayland virtual keyboard types one text with: a key of its own for each distinct character, at the
// first level, and Return or Tab for the entry's end. The keys mean what this keymap says whatever layout the user
// has, so no character depends on the user's keyboard.
#pragma once

#include "outputs/keyinjector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

struct TextKeymap {
    std::string description;         // in the XKB text format (XKB_KEYMAP_FORMAT_TEXT_V1), without the closing NUL
    std::vector<std::uint32_t> keys; // the XKB key code of each character of the text, then the entry end's, if any
};

// The first character of `text` that our own keymap cannot carry: one that is not typable at all, has no keysym,
// or does not fit into the key codes every client (XWayland's X clients among them) can take.
std::optional<char32_t> UntypableOnOwnKeymap(std::u32string_view text);

// The keymap for `text` and `end`, compiled and checked with libxkbcommon: each key gives its character and nothing
// else. None when a character cannot be carried (see UntypableOnOwnKeymap).
std::optional<TextKeymap> BuildTextKeymap(std::u32string_view text, EntryEnd end);

} // namespace codarvine
