// The keyboard wedge without a platform: the exact key events of a typed code, Shift and Caps Lock handling, and
// the suppression of a card left at the reader, in virtual time.
#include "conversion/inputrules.h"
#include "outputs/keyboardwedge.h"
#include "outputs/keytable.h"
#include "outputs/recordingkeyinjector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using codarvine::FieldId;
using codarvine::FieldModel;
using codarvine::KeyboardWedge;
using codarvine::KeyEvent;
using codarvine::RecordingKeyInjector;
using codarvine::VirtualKey;
namespace vk = codarvine::vk;

// A repeat window on a clock the test moves: it runs until its end, as the timer whose tick stops it.
class VirtualRepeatWindow final : public codarvine::RepeatWindow {
public:
    // The end itself is outside the window: after restart(2000) at time 0 it still runs at 1999
    // and no longer at 2000, the boundary that the repeat tests step on.
    bool isRunning() const override { return m_running && m_now < m_end; }
    // A restart replaces the old end instead of adding to it: the new end is counted from the
    // present moment of the virtual clock.
    void restart(int milliseconds) override {
        m_running = true;
        m_end = m_now + milliseconds;
        ++restarts;
    }
    // Time stands still unless a test calls this, so offers made without it in between fall at the
    // same moment, inside a window that was just restarted.
    void advance(std::int64_t milliseconds) { m_now += milliseconds; }

    // Counts the offers that reached the window, which tells a text held back as a repeat
    // (counted) from one that was never offered (not counted).
    int restarts = 0;

private:
    bool m_running = false;
    std::int64_t m_now = 0;
    std::int64_t m_end = 0;
};

// Readable key sequences: "+S" Shift down, "-S" Shift up, a bare key a press (down then up).
std::vector<KeyEvent> Keys(std::initializer_list<const char*> steps) {
    std::vector<KeyEvent> events;
    for (const std::string step : steps) {
        // Shift gives a single event here, so a sequence has to name its release as well; a
        // missing "-S" shows up as a difference.
        if (step == "+S" || step == "-S") {
            events.push_back({vk::Shift, step[0] == '+'});
            continue;
        }
        VirtualKey key = 0;
        if (step == "space") {
            key = vk::Space;
        } else if (step == "Enter") {
            key = vk::Return;
        } else if (step == "Tab") {
            key = vk::Tab;
        } else if (step == "comma") {
            // A one-character step is the key with that character's code, so "1" is key 49. A
            // longer number is the code itself: "49" is the same key, written that way where the
            // typed character is '!'. A misspelt name makes std::stoi throw, which fails the test
            // instead of passing a wrong key on.
            key = vk::OemComma;
        } else if (step.size() == 1 && ((step[0] >= '0' && step[0] <= '9') || (step[0] >= 'A' && step[0] <= 'Z'))) {
            key = static_cast<VirtualKey>(step[0]);
        } else {
            key = static_cast<VirtualKey>(std::stoi(step));
        }
        events.push_back({key, true});
        events.push_back({key, false});
    }
    return events;
}

// For failure messages: "v65 ^65 " is key 65 pressed and then released.
std::string Describe(const std::vector<KeyEvent>& events) {
    std::string out;
    for (const KeyEvent& e : events) {
        out += (e.down ? "v" : "^") + std::to_string(e.key) + " ";
    }
    return out;
}

// The wedge keeps a pointer to the injector and uses the window beside it, so both are declared
// before it: they are built first and destroyed last.
struct WedgeRig {
    RecordingKeyInjector injector;
    VirtualRepeatWindow window;
    KeyboardWedge wedge{&injector, window};

    std::vector<KeyEvent> typed(const std::string& text) {
        // Clearing the log first makes the result the events of this text alone. What the wedge
        // remembers and the window's clock carry over from call to call, which the repeat tests
        // rely on.
        injector.log()->clear();
        wedge.TypeText(text);
        return injector.events();
    }
};

struct SequenceCase {
    const char* name;
    std::string text;
    bool capsLock;
    std::vector<KeyEvent> expected;
};

TEST(KeyboardWedgeKeys, TextsBecomeTheirExactKeyEvents) {
    // Caps Lock turns the need for Shift round for letters and leaves digits and punctuation
    // alone. With it on, "x1F" holds Shift for the small x, lets go for the 1 and types the F
    // without Shift.
    const std::vector<SequenceCase> cases{
        {"x1F, Caps Lock off", "x1F", false, Keys({"X", "1", "+S", "F", "-S"})},
        {"x1F, Caps Lock on", "x1F", true, Keys({"+S", "X", "-S", "1", "F"})},
        {"Wiegand field: the comma unshifted", "123,45678", false,
         Keys({"1", "2", "3", "comma", "4", "5", "6", "7", "8"})},
        {"Wiegand field after shifted letters", "AB,1", false, Keys({"+S", "A", "B", "-S", "comma", "1"})},
        {"lower-case placeholders, Caps Lock off", "xxxx", false, Keys({"X", "X", "X", "X"})},
        {"lower-case placeholders, Caps Lock on", "xxxx", true, Keys({"+S", "X", "X", "X", "X", "-S"})},
        {"upper-case hex, Caps Lock on", "0A1B", true, Keys({"0", "A", "1", "B"})},
        // Shift is held across the shifted characters and the space between them, released only when needed.
        {"shifted punctuation", "a+B (1)!", false,
         Keys({"A", "+S", "187", "B", "space", "57", "-S", "1", "+S", "48", "49", "-S"})},
        {"every unshifted punctuation key", "=,./;-[]\\`'", false,
         Keys({"187", "188", "190", "191", "186", "189", "219", "221", "220", "192", "222"})},
        {"every shifted punctuation key", "+<>?:_{}|~\"@#$%^&*", false,
         Keys({"+S",  "187", "188", "190", "191", "186", "189", "219", "221", "220",
               "192", "222", "50",  "51",  "52",  "53",  "54",  "55",  "56",  "-S"})},
        {"a space keeps Shift as it is", " A B", false, Keys({"space", "+S", "A", "space", "B", "-S"})},
        {"empty text", "", false, {}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case: the first two cases share the text "x1F", and with one rig
        // and a clock that stands still the second would be held back as a repeat.
        WedgeRig rig;
        rig.injector.setCapsLock(c.capsLock);
        const std::vector<KeyEvent> events = rig.typed(c.text);
        EXPECT_EQ(events, c.expected) << Describe(events) << " instead of " << Describe(c.expected);
    }
}

// The two texts differ on purpose, since the same text offered again at the same moment would be
// held back. The small a needs no Shift the first time and needs it after Caps Lock goes on, so
// the state cannot have been kept from the first text.
TEST(KeyboardWedgeKeys, CapsLockIsSampledForEachText) {
    WedgeRig rig;
    EXPECT_EQ(rig.typed("aB"), Keys({"A", "+S", "B", "-S"}));
    rig.injector.setCapsLock(true);
    EXPECT_EQ(rig.typed("aC"), Keys({"+S", "A", "-S", "C"}));
    EXPECT_TRUE(rig.wedge.FCapsLockOn());
}

// Half a code in the receiving form would pass for a whole one: a text with a character the way in cannot type is
// not typed at all, and reported once with that character.
TEST(KeyboardWedgeKeys, ATextWithAnUntypableCharacterIsReportedAndNotTyped) {
    // The reported character is the decoded one: the bytes C3 B3 come as the single character
    // U+00F3, and a byte that decodes to nothing comes as kNotACharacter.
    struct Case {
        const char* name;
        std::string text;
        char32_t reported;
    };
    const std::vector<Case> cases{
        {"a tab in the text", "12\t34", U'\t'},
        {"a line end", "12\n", U'\n'},
        {"a character no US key has", "1\xC3\xB3", U'\u00F3'},
        {"a byte that is not UTF-8", "1\xFF", codarvine::kNotACharacter},
        {"DEL", "A\x7F", U'\x7F'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WedgeRig rig;
        rig.wedge.setEntryEnd(codarvine::EntryEnd::Enter);
        std::vector<std::pair<std::string, char32_t>> reports;
        rig.wedge.setUntypableReport(
            [&](const std::string& text, char32_t character) { reports.emplace_back(text, character); });
        EXPECT_TRUE(rig.typed(c.text).empty()) << "no key, not even the entry's end";
        EXPECT_TRUE(rig.typed(c.text).empty()) << "the card still lying at the reader";
        // Neither offer sends a key, so the events cannot show whether the second was held back;
        // the number of reports does.
        ASSERT_EQ(reports.size(), 1u) << "reported once per card";
        EXPECT_EQ(reports[0].first, c.text);
        EXPECT_EQ(reports[0].second, c.reported);
        EXPECT_EQ(rig.wedge.FLastTypedText(), c.text) << "still offered: the repeat rule holds";
    }
}

TEST(KeyboardWedgeKeys, Utf8TextIsTypedAsItsCharacters) {
    struct Case {
        std::string text;
        std::u32string characters;
    };
    // Bytes that form no valid character give one kNotACharacter for each byte, so the two-byte
    // overlong form and the two bytes of a cut-off character both decode to two of them.
    const std::vector<Case> cases{
        {"0A,1", U"0A,1"},
        {"\xC3\xA0\xC4\x8D\xE2\x82\xAC\xF0\x9F\x94\x91", U"\u00E0\u010D\u20AC\U0001F511"},
        {"\xC0\xAF", {codarvine::kNotACharacter, codarvine::kNotACharacter}}, // an overlong '/'
        {"\xE2\x82", {codarvine::kNotACharacter, codarvine::kNotACharacter}}, // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codarvine::DecodeUtf8(c.text), c.characters) << c.text;
    }
}

TEST(KeyboardWedgeKeys, EveryTypableCharacterComesFromTheKeyThatPrintsIt) {
    // The US layout printed on the keys: each pair is (unshifted, shifted) on one key.
    const std::string unshifted = "1234567890-=[]\\;',./`";
    // The strings are paired by position, so they must keep the same length and order: the third
    // place holds 3 and #, which share a key.
    const std::string shifted = "!@#$%^&*()_+{}|:\"<>?~";
    for (std::size_t i = 0; i < unshifted.size(); ++i) {
        SCOPED_TRACE(std::string(1, unshifted[i]) + " / " + shifted[i]);
        const auto plain = codarvine::KeyForCharacter(unshifted[i], false);
        const auto withShift = codarvine::KeyForCharacter(shifted[i], false);
        // Both results are optional and are dereferenced below, so a character without a key has
        // to end the test here.
        ASSERT_TRUE(plain && withShift);
        EXPECT_EQ(plain->key, withShift->key);
        EXPECT_EQ(plain->shift, codarvine::ShiftState::Released);
        EXPECT_EQ(withShift->shift, codarvine::ShiftState::Pressed);
        EXPECT_EQ(codarvine::KeyForCharacter(shifted[i], true), withShift) << "Caps Lock changes only letters";
    }
}

TEST(KeyboardWedgeEntryEnd, TheChosenEndFollowsTheTextWithShiftReleased) {
    using codarvine::EntryEnd;
    struct Case {
        const char* name;
        std::string text;
        EntryEnd end;
        bool capsLock;
        std::vector<KeyEvent> expected;
    };
    // The end key comes after Shift is released, and an empty text gets none, so an empty field
    // cannot send off or leave the receiving form.
    const std::vector<Case> cases{
        {"nothing after the text", "x1F", EntryEnd::Nothing, false, Keys({"X", "1", "+S", "F", "-S"})},
        {"Enter after the text", "x1F", EntryEnd::Enter, false, Keys({"X", "1", "+S", "F", "-S", "Enter"})},
        // Shift+Tab would step back in the receiving form.
        {"Tab after a shifted letter", "x1F", EntryEnd::Tab, false, Keys({"X", "1", "+S", "F", "-S", "Tab"})},
        {"Tab with Caps Lock on", "AB", EntryEnd::Tab, true, Keys({"A", "B", "Tab"})},
        {"Enter after a Wiegand number", "123,45678", EntryEnd::Enter, false,
         Keys({"1", "2", "3", "comma", "4", "5", "6", "7", "8", "Enter"})},
        {"an empty text is not ended", "", EntryEnd::Enter, false, {}},
        {"an empty text is not ended by Tab", "", EntryEnd::Tab, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WedgeRig rig;
        rig.injector.setCapsLock(c.capsLock);
        rig.wedge.setEntryEnd(c.end);
        const std::vector<KeyEvent> events = rig.typed(c.text);
        EXPECT_EQ(events, c.expected) << Describe(events) << " instead of " << Describe(c.expected);
    }
}

TEST(KeyboardWedgeEntryEnd, ACardLeftAtTheReaderIsEndedOnce) {
    WedgeRig rig;
    rig.wedge.setEntryEnd(codarvine::EntryEnd::Enter);
    EXPECT_EQ(rig.typed("0305"), Keys({"0", "3", "0", "5", "Enter"}));
    // This offer at 500 ms is held back but still moves the window's end from 2000 to 2500. The
    // next one, 2000 ms later, falls exactly on that end and is typed in full, Enter included.
    rig.window.advance(500);
    EXPECT_TRUE(rig.typed("0305").empty()) << "the next poll's offer types no second Enter";
    rig.window.advance(2000);
    EXPECT_EQ(rig.typed("0305"), Keys({"0", "3", "0", "5", "Enter"}));
}

TEST(KeyboardWedgeRepeat, ACardLeftAtTheReaderIsTypedOnce) {
    struct Offer {
        std::int64_t afterMs; // since the previous offer
        std::string text;
        bool typed;
    };
    // In running time the first five offers come at 0, 500, 2499, 4498 and 6498 ms. The window
    // ends at 2500 when the third arrives, at 4499 for the fourth and at 6498 for the fifth, which
    // is therefore typed. The later ones come 100 ms apart, well inside the window, so there a
    // changed text is what gets typed: just the latest text is remembered, not the ones before it.
    const std::vector<Offer> offers{
        {0, "0012345678", true},     {500, "0012345678", false}, // the next poll
        {1999, "0012345678", false},                             // each offer extends the window
        {1999, "0012345678", false}, {2000, "0012345678", true}, // 2000 ms without an offer
        {100, "04A1B2C3", true},                                 // another card
        {100, "0012345678", true},                               // the first again, after another in between
        {100, "0012345678", false},  {100, "0012345678", false},
    };
    WedgeRig rig;
    int step = 0;
    for (const Offer& offer : offers) {
        SCOPED_TRACE("offer " + std::to_string(++step) + ": " + offer.text);
        rig.window.advance(offer.afterMs);
        EXPECT_EQ(!rig.typed(offer.text).empty(), offer.typed);
        EXPECT_EQ(rig.wedge.FLastTypedText(), offer.text);
        EXPECT_EQ(rig.window.restarts, step) << "every offer restarts the window";
    }
}

// The clock never moves here, so the window stays open and the comparison of texts alone decides.
TEST(KeyboardWedgeRepeat, ComparisonIsExactAndAnEmptyTextStillCounts) {
    WedgeRig rig;
    EXPECT_FALSE(rig.typed("x1f").empty());
    EXPECT_FALSE(rig.typed("x1F").empty()) << "case matters";
    EXPECT_TRUE(rig.typed("").empty());
    EXPECT_EQ(rig.wedge.FLastTypedText(), "");
    EXPECT_FALSE(rig.typed("x1F").empty()) << "the empty text came in between";
}

TEST(KeyboardWedgeSource, TypesTheChosenFieldOnlyInKeyboardMode) {
    struct Case {
        const char* name;
        bool keyboardMode;
        std::optional<FieldId> source;
        std::vector<KeyEvent> expected;
        // Last and with a default, so that cases which do not name it get a source that is not
        // stale.
        bool sourceStale = false; // a hand edit elsewhere left the previous card's number in it
    };
    const std::vector<Case> cases{
        {"keyboard mode with Edit8H10D chosen", true, FieldId::Edit8H10D, Keys({"0", "3", "0", "5"})},
        {"keyboard mode with a panel chosen", true, FieldId::Panel8H8D, Keys({"1", "8", "+S", "A", "-S"})},
        {"keyboard mode without a source", true, std::nullopt, {}},
        {"a source but keyboard mode off", false, FieldId::Edit8H10D, {}},
        {"keyboard mode with a stale source", true, FieldId::Edit8H10D, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldModel model;
        model[FieldId::Edit8H10D].text = "0305";
        model[FieldId::Panel8H8D].text = "18A";
        model.FKeyboardMode = c.keyboardMode;
        model.FKeyboardSource = c.source;
        model[FieldId::Edit8H10D].stale = c.sourceStale;
        WedgeRig rig;
        rig.wedge.TypeKeyboardSource(model);
        EXPECT_EQ(rig.injector.events(), c.expected) << Describe(rig.injector.events());
        // No restart means that TypeText was not reached with an offer at all. Empty events alone
        // would not show this, as a repeat or an empty text sends no keys either.
        EXPECT_EQ(rig.window.restarts, c.expected.empty() ? 0 : 1) << "nothing offered without a typed source";
    }
}

// The source is set once and not again after the mode returns, so switching off must leave it in
// the model. The call made while the mode is off must not count as an offer either: the clock
// stands still, and the same text would then be held back as a repeat at the end.
TEST(KeyboardWedgeSource, ASourceChosenBeforeKeyboardModeWasOffIsUsedAgain) {
    FieldModel model;
    model[FieldId::EditWEG24A].text = "123,45678";
    model.FKeyboardMode = true;
    model.FKeyboardSource = FieldId::EditWEG24A;
    WedgeRig rig;
    codarvine::SwitchKeyboardMode(model, false);
    rig.wedge.TypeKeyboardSource(model);
    EXPECT_TRUE(rig.injector.events().empty());
    codarvine::SwitchKeyboardMode(model, true);
    rig.wedge.TypeKeyboardSource(model);
    EXPECT_EQ(rig.injector.events(), Keys({"1", "2", "3", "comma", "4", "5", "6", "7", "8"}));
}

// A null injector is a valid way to build the wedge. The text is still remembered and the window
// restarted, so the repeat state advances as it does with keys being sent.
TEST(KeyboardWedgeSource, WithoutAnInjectorTextsAreStillOfferedButNoKeyIsSent) {
    VirtualRepeatWindow window;
    KeyboardWedge wedge(nullptr, window);
    wedge.TypeText("AB");
    EXPECT_EQ(wedge.FLastTypedText(), "AB");
    EXPECT_EQ(window.restarts, 1);
}

} // namespace
