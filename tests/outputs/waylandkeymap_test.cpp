// The keymap a Wayland virtual keyboard types a text with, read back as a receiving application reads it: its key
// codes, pressed in turn, give exactly the text and the entry's end, whatever the modifiers the application holds.
#include "outputs/platform/wayland/waylandkeymap.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace {

using codarvine::EntryEnd;

// What an application makes of the keys with the keymap, as libxkbcommon gives a Wayland client its text.
std::string ReadBack(const codarvine::TextKeymap& keymap, xkb_mod_mask_t locked) {
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                             xkb_context_unref);
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> compiled(
        xkb_keymap_new_from_string(context.get(), keymap.description.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                   XKB_KEYMAP_COMPILE_NO_FLAGS),
        xkb_keymap_unref);
    if (!compiled) {
        return "(does not compile)";
    }
    const std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(compiled.get()), xkb_state_unref);
    xkb_state_update_mask(state.get(), 0, 0, locked, 0, 0, 0);
    std::string text;
    for (const std::uint32_t key : keymap.keys) {
        xkb_state_update_key(state.get(), key, XKB_KEY_DOWN);
        char utf8[16] = {};
        xkb_state_key_get_utf8(state.get(), key, utf8, sizeof utf8);
        text += utf8;
        xkb_state_update_key(state.get(), key, XKB_KEY_UP);
    }
    return text;
}

TEST(WaylandKeymap, ItsKeysGiveExactlyTheTextAndTheEntryEnd) {
    struct Case {
        std::u32string text;
        EntryEnd end;
        std::string received;
    };
    const Case cases[] = {
        {U"04A1B2C3", EntryEnd::Enter, "04A1B2C3\r"},
        {U"x1F", EntryEnd::Tab, "x1F\t"},
        {U"0305419896", EntryEnd::Nothing, "0305419896"},
        {U"123,45678", EntryEnd::Enter, "123,45678\r"},
        {U"0000aaaaAAAA", EntryEnd::Nothing, "0000aaaaAAAA"}, // one key per distinct character, pressed again
        {U"Zażółć €½", EntryEnd::Tab, "Zażółć €½\t"},         // beyond Latin-1: keysyms named by code point
        {U"", EntryEnd::Nothing, ""},                         // an empty field types nothing, yet a keymap is sent
    };
    // The Lock modifier the compositor might pass on must not turn a letter into another.
    constexpr xkb_mod_mask_t kCapsLock = 1u << 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        const std::optional<codarvine::TextKeymap> keymap = codarvine::BuildTextKeymap(c.text, c.end);
        ASSERT_TRUE(keymap);
        EXPECT_EQ(keymap->keys.size(), c.text.size() + (c.end == EntryEnd::Nothing ? 0 : 1));
        for (const std::uint32_t key : keymap->keys) {
            EXPECT_TRUE(key >= 9 && key <= 255) << key << ": X applications behind XWayland take 8 to 255";
        }
        EXPECT_EQ(ReadBack(*keymap, 0), c.received);
        EXPECT_EQ(ReadBack(*keymap, kCapsLock), c.received);
    }
}

TEST(WaylandKeymap, ACharacterItCannotCarryIsNamedAndNoKeymapMade) {
    std::u32string tooMany;
    for (char32_t c = 0x100; tooMany.size() < 300; ++c) {
        tooMany.push_back(c);
    }
    struct Case {
        const char* name;
        std::u32string text;
        std::optional<char32_t> untypable;
    };
    const Case cases[] = {
        {"a code", U"04A1B2C3", std::nullopt},
        {"a control character", U"04\u0007A1", U'\u0007'},
        {"a byte that was not UTF-8", std::u32string(U"04") + codarvine::kNotACharacter, codarvine::kNotACharacter},
        {"a noncharacter, which has no keysym", U"a\uFDD0b", U'\uFDD0'},
        {"the first character beyond the key codes", tooMany, tooMany[245]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codarvine::UntypableOnOwnKeymap(c.text), c.untypable);
        EXPECT_EQ(codarvine::BuildTextKeymap(c.text, EntryEnd::Enter).has_value(), !c.untypable.has_value());
    }
    // Repeats take no keys of their own: the same characters over and over fit.
    EXPECT_EQ(codarvine::UntypableOnOwnKeymap(tooMany.substr(0, 245) + tooMany.substr(0, 245)), std::nullopt);
}

} // namespace
