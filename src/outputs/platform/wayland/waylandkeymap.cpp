#include "outputs/platform/wayland/waylandkeymap.h"

#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace codarvine {

namespace {

// XKB key codes are evdev codes plus 8; X clients behind XWayland take key codes up to 255.
constexpr std::uint32_t kFirstKey = 9;
constexpr std::uint32_t kLastKey = 255;
// The entry's end keeps the key code of a real keyboard's Return and Tab, for clients that look at key codes.
constexpr std::uint32_t kReturnKey = 36;
constexpr std::uint32_t kTabKey = 23;

std::uint32_t NextCharacterKey(std::uint32_t key) {
    do {
        ++key;
    } while (key == kReturnKey || key == kTabKey);
    return key;
}

// The keysym that gives exactly `character` back, or none.
xkb_keysym_t KeysymFor(char32_t character) {
    if (!IsTypableCharacter(character)) {
        return XKB_KEY_NoSymbol;
    }
    const xkb_keysym_t keysym = xkb_utf32_to_keysym(character);
    if (keysym == XKB_KEY_NoSymbol || xkb_keysym_to_utf32(keysym) != character) {
        return XKB_KEY_NoSymbol;
    }
    return keysym;
}

std::string KeysymName(xkb_keysym_t keysym) {
    char name[64];
    const int length = xkb_keysym_get_name(keysym, name, sizeof name);
    return length > 0 ? std::string(name, static_cast<std::size_t>(length)) : std::string();
}

struct ContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};

// The keymap as the compositor will read it: compiled, and each key giving only its own keysym.
bool Check(const std::string& description, const std::vector<std::pair<std::uint32_t, xkb_keysym_t>>& bound) {
    // Nothing from the system's keymap files: the description stands on its own.
    const std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(
        static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
    if (!context) {
        return false;
    }
    xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    const std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(xkb_keymap_new_from_string(
        context.get(), description.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) {
        return false;
    }
    for (const auto& [key, keysym] : bound) {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_num_levels_for_key(keymap.get(), key, 0) != 1 ||
            xkb_keymap_key_get_syms_by_level(keymap.get(), key, 0, 0, &syms) != 1 || syms[0] != keysym) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<char32_t> UntypableOnOwnKeymap(std::u32string_view text) {
    std::u32string distinct;
    std::uint32_t key = kFirstKey - 1;
    for (const char32_t character : text) {
        if (distinct.find(character) != std::u32string::npos) {
            continue;
        }
        key = NextCharacterKey(key);
        if (KeysymFor(character) == XKB_KEY_NoSymbol || key > kLastKey) {
            return character;
        }
        distinct.push_back(character);
    }
    return std::nullopt;
}

std::optional<TextKeymap> BuildTextKeymap(std::u32string_view text, EntryEnd end) {
    if (UntypableOnOwnKeymap(text)) {
        return std::nullopt;
    }
    std::u32string distinct;
    std::vector<std::pair<std::uint32_t, xkb_keysym_t>> bound;
    TextKeymap built;
    std::uint32_t key = kFirstKey - 1;
    for (const char32_t character : text) {
        const std::size_t known = distinct.find(character);
        if (known != std::u32string::npos) {
            built.keys.push_back(bound[known].first);
            continue;
        }
        key = NextCharacterKey(key);
        distinct.push_back(character);
        bound.emplace_back(key, KeysymFor(character));
        built.keys.push_back(key);
    }
    if (end != EntryEnd::Nothing) {
        const std::uint32_t endKey = end == EntryEnd::Enter ? kReturnKey : kTabKey;
        bound.emplace_back(endKey, end == EntryEnd::Enter ? XKB_KEY_Return : XKB_KEY_Tab);
        built.keys.push_back(endKey);
    }

    // One level whatever the modifiers: nothing the compositor or the receiving client holds can change what a key
    // gives. The type takes Caps Lock as its own, so that a Caps Lock passed on from the user's keyboard is used up
    // and does not turn a letter into its capital.
    std::string keycodes;
    std::string symbols;
    for (const auto& [code, keysym] : bound) {
        const std::string name = "<K" + std::to_string(code) + ">";
        keycodes += "        " + name + " = " + std::to_string(code) + ";\n";
        symbols +=
            "        key " + name + " { type = \"TYPED_TEXT\", symbols[Group1] = [ " + KeysymName(keysym) + " ] };\n";
    }
    built.description = "xkb_keymap {\n"
                        "    xkb_keycodes \"codarvine\" {\n"
                        "        minimum = 8;\n"
                        "        maximum = 255;\n" +
                        keycodes +
                        "    };\n"
                        "    xkb_types \"codarvine\" {\n"
                        "        type \"TYPED_TEXT\" {\n"
                        "            modifiers = Lock;\n"
                        "            map[Lock] = Level1;\n"
                        "            level_name[Level1] = \"Any\";\n"
                        "        };\n"
                        "    };\n"
                        "    xkb_compatibility \"codarvine\" {\n"
                        "    };\n"
                        "    xkb_symbols \"codarvine\" {\n" +
                        symbols +
                        "    };\n"
                        "};\n";
    if (!Check(built.description, bound)) {
        return std::nullopt;
    }
    return built;
}

} // namespace codarvine
