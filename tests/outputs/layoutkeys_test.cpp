// Which keys of a Windows layout type a text, without Windows: layouts are given as the answers their keys give (as
// ToUnicodeEx would), a French-like one with digits on Shift and '@' on AltGr, and the planned SendInput events are
// checked exactly and by typing them back through the layout.
#include "outputs/layoutkeys.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using codarvine::EntryEnd;
using codarvine::LayoutCharacters;
using codarvine::LayoutKey;
using codarvine::VirtualKey;
using codarvine::WindowsKeyEvent;
namespace modifier = codarvine::modifier;
namespace vk = codarvine::vk;

struct Answer {
    VirtualKey key;
    codarvine::ModifierKeys modifiers;
    std::u16string typed;
};

// The keys of an AZERTY layout as far as the tests need them; '^' is a dead key, which types nothing alone.
const std::vector<Answer> kFrench = {
    {'0', modifier::None, u"\u00E0"},   {'0', modifier::Shift, u"0"},
    {'0', modifier::AltGr, u"@"},       {'1', modifier::None, u"&"},
    {'1', modifier::Shift, u"1"},       {'2', modifier::None, u"\u00E9"},
    {'2', modifier::Shift, u"2"},       {'3', modifier::None, u"\""},
    {'3', modifier::Shift, u"3"},       {'3', modifier::AltGr, u"#"},
    {'4', modifier::None, u"'"},        {'4', modifier::Shift, u"4"},
    {'A', modifier::None, u"a"},        {'A', modifier::Shift, u"A"},
    {'B', modifier::None, u"b"},        {'B', modifier::Shift, u"B"},
    {'X', modifier::None, u"x"},        {'X', modifier::Shift, u"X"},
    {'E', modifier::AltGr, u"\u20AC"},  {'E', modifier::ShiftAltGr, u"\u00A2"},
    {188, modifier::None, u","},        {188, modifier::Shift, u"?"},
    {221, modifier::None, u""},         {vk::Space, modifier::None, u" "},
    {vk::Space, modifier::Shift, u" "},
};

const std::vector<Answer> kUs = {
    {'1', modifier::None, u"1"},  {'1', modifier::Shift, u"!"}, {'A', modifier::None, u"a"},
    {'A', modifier::Shift, u"A"}, {'B', modifier::None, u"b"},  {'B', modifier::Shift, u"B"},
};

LayoutCharacters Layout(const std::vector<Answer>& answers) {
    LayoutCharacters layout;
    for (const Answer& answer : answers) {
        layout.add({answer.key, answer.modifiers}, answer.typed);
    }
    return layout;
}

// Readable events: "+S"/"-S" Shift, "+G"/"-G" AltGr (Ctrl and Alt), "Enter", "Tab", "U+XXXX" a UTF-16 unit sent as
// itself, anything else the press of the key of that character (a digit or a capital letter) or "comma".
std::vector<WindowsKeyEvent> Events(std::initializer_list<std::string> steps) {
    std::vector<WindowsKeyEvent> events;
    const auto key = [&](std::uint16_t code, bool down) { events.push_back({code, false, down}); };
    const auto press = [&](std::uint16_t code) {
        key(code, true);
        key(code, false);
    };
    for (const std::string& step : steps) {
        if (step == "+S" || step == "-S") {
            key(vk::Shift, step[0] == '+');
        } else if (step == "+G") {
            key(vk::Control, true);
            key(vk::Menu, true);
        } else if (step == "-G") {
            key(vk::Menu, false);
            key(vk::Control, false);
        } else if (step == "Enter") {
            press(vk::Return);
        } else if (step == "Tab") {
            press(vk::Tab);
        } else if (step == "comma") {
            press(188);
        } else if (step == "space") {
            press(vk::Space);
        } else if (step.rfind("U+", 0) == 0) {
            const auto unit = static_cast<std::uint16_t>(std::stoul(step.substr(2), nullptr, 16));
            events.push_back({unit, true, true});
            events.push_back({unit, true, false});
        } else {
            press(static_cast<std::uint16_t>(step.at(0)));
        }
    }
    return events;
}

TEST(LayoutCharacters, ChoosesTheKeyThatTypesTheCharacterMostSimply) {
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        char32_t character;
        std::optional<LayoutKey> expected;
    };
    const Case cases[] = {
        {"fewer modifiers, asked later",
         {{'1', modifier::Shift, u"1"}, {'2', modifier::None, u"1"}},
         U'1',
         LayoutKey{'2', modifier::None}},
        {"Shift before AltGr",
         {{'1', modifier::AltGr, u"@"}, {'2', modifier::Shift, u"@"}},
         U'@',
         LayoutKey{'2', modifier::Shift}},
        {"the first of equals",
         {{'1', modifier::None, u"x"}, {'2', modifier::None, u"x"}},
         U'x',
         LayoutKey{'1', modifier::None}},
        {"main block before the keypad",
         {{vk::Numpad0 + 1, modifier::None, u"1"}, {'1', modifier::Shift, u"1"}},
         U'1',
         LayoutKey{'1', modifier::Shift}},
        {"the keypad where nothing else",
         {{vk::Divide, modifier::None, u"/"}},
         U'/',
         LayoutKey{vk::Divide, modifier::None}},
        {"a character beyond 16 bits",
         {{'Q', modifier::AltGr, u"\U0001D11E"}},
         U'\U0001D11E',
         LayoutKey{'Q', modifier::AltGr}},
        {"a dead key types nothing", {{221, modifier::None, u""}}, U'^', std::nullopt},
        {"two characters at once", {{'L', modifier::None, u"ch"}}, U'c', std::nullopt},
        {"half a surrogate pair", {{'L', modifier::None, u"\xD834"}}, U'\xD834', std::nullopt},
        {"no key at all", {{'1', modifier::None, u"1"}}, U'2', std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Layout(c.answers).keyFor(c.character), c.expected);
    }
}

TEST(WindowsKeyEvents, ModifiersAreHeldWhileNeededAndReleasedBeforeTheEnd) {
    struct Case {
        const std::vector<Answer>& layout;
        std::u32string text;
        EntryEnd end;
        std::vector<WindowsKeyEvent> expected;
    };
    const Case cases[] = {
        // Digits on Shift: held across a whole code and released before Enter.
        {kFrench, U"04A1B", EntryEnd::Enter, Events({"+S", "0", "4", "A", "1", "B", "-S", "Enter"})},
        {kFrench, U"x1B", EntryEnd::Tab, Events({"X", "+S", "1", "B", "-S", "Tab"})},
        {kFrench, U"1,4", EntryEnd::Nothing, Events({"+S", "1", "-S", "comma", "+S", "4", "-S"})},
        // AltGr changed for Shift, and Shift kept when AltGr joins it.
        {kFrench, U"@1#a", EntryEnd::Nothing, Events({"+G", "0", "-G", "+S", "1", "-S", "+G", "3", "-G", "A"})},
        {kFrench, U"1\u00A2\u20AC", EntryEnd::Tab, Events({"+S", "1", "+G", "E", "-S", "E", "-G", "Tab"})},
        {kFrench, U"1 1", EntryEnd::Nothing, Events({"+S", "1", "-S", "space", "+S", "1", "-S"})},
        // Characters without a key go as themselves, with no modifier held; a dead key's character too.
        {kFrench, U"1\u2713^2", EntryEnd::Nothing, Events({"+S", "1", "-S", "U+2713", "U+005E", "+S", "2", "-S"})},
        {kUs, U"A\U0001D11Eb", EntryEnd::Enter, Events({"+S", "A", "-S", "U+D834", "U+DD1E", "B", "Enter"})},
        {kUs, U"1Ab", EntryEnd::Nothing, Events({"1", "+S", "A", "-S", "B"})},
        {kUs, U"", EntryEnd::Nothing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(codarvine::WindowsKeyEventsForText(c.text, c.end, Layout(c.layout)), c.expected);
    }
}

// Types events back through a layout as the system would: the characters, and whether the keyboard was left as found.
struct Typed {
    std::u16string text;
    bool modifierHeldAtEnd = false;
    bool endWithModifier = false;
    bool keyLeftDown = false;
};

Typed TypeBack(const std::vector<WindowsKeyEvent>& events, const std::vector<Answer>& answers) {
    std::map<std::pair<VirtualKey, codarvine::ModifierKeys>, std::u16string> keys;
    for (const Answer& answer : answers) {
        keys[{answer.key, answer.modifiers}] = answer.typed;
    }
    Typed typed;
    std::map<std::uint16_t, bool> down;
    for (const WindowsKeyEvent& event : events) {
        if (event.unicode) {
            if (event.down) {
                typed.text.push_back(static_cast<char16_t>(event.code));
            }
            continue;
        }
        down[event.code] = event.down;
        if (!event.down || event.code == vk::Shift || event.code == vk::Control || event.code == vk::Menu) {
            continue;
        }
        const bool anyModifier = down[vk::Shift] || down[vk::Control] || down[vk::Menu];
        if (event.code == vk::Return || event.code == vk::Tab) {
            typed.endWithModifier = typed.endWithModifier || anyModifier;
            typed.text.push_back(event.code == vk::Return ? u'\r' : u'\t');
            continue;
        }
        // Ctrl and Alt only together make AltGr; either alone would type a shortcut, not a character.
        if (down[vk::Control] != down[vk::Menu]) {
            typed.text.push_back(u'\x1B');
            continue;
        }
        const codarvine::ModifierKeys modifiers = static_cast<codarvine::ModifierKeys>(
            (down[vk::Shift] ? modifier::Shift : 0) | (down[vk::Control] ? modifier::AltGr : 0));
        typed.text += keys[{static_cast<VirtualKey>(event.code), modifiers}];
    }
    typed.modifierHeldAtEnd = down[vk::Shift] || down[vk::Control] || down[vk::Menu];
    for (const auto& [code, isDown] : down) {
        typed.keyLeftDown = typed.keyLeftDown || isDown;
    }
    return typed;
}

// Any text typed through the layout gives back exactly that text, and leaves no key down.
TEST(WindowsKeyEvents, RandomTextsTypeBackExactly) {
    const std::u32string alphabet = U"0123448aABbxX,?@#&\u00E9\u20AC\u00A2 ^\u2713\U0001D11E";
    std::mt19937 random(20240);
    std::uniform_int_distribution<std::size_t> length(0, 12);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> ending(0, 2);
    for (int round = 0; round < 500; ++round) {
        std::u32string text;
        for (std::size_t i = length(random); i > 0; --i) {
            text.push_back(alphabet[pick(random)]);
        }
        const auto end = static_cast<EntryEnd>(ending(random));
        std::u16string expected;
        for (const char32_t character : text) {
            if (character >= 0x10000) {
                expected.push_back(static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10)));
                expected.push_back(static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF)));
            } else {
                expected.push_back(static_cast<char16_t>(character));
            }
        }
        expected += end == EntryEnd::Enter ? u"\r" : end == EntryEnd::Tab ? u"\t" : u"";
        for (const std::vector<Answer>* layout : {&kFrench, &kUs}) {
            SCOPED_TRACE(round);
            const Typed typed = TypeBack(codarvine::WindowsKeyEventsForText(text, end, Layout(*layout)), *layout);
            EXPECT_EQ(typed.text, expected);
            EXPECT_FALSE(typed.modifierHeldAtEnd);
            EXPECT_FALSE(typed.endWithModifier);
            EXPECT_FALSE(typed.keyLeftDown);
        }
    }
}

} // namespace
