// What each kind of field lets the user type, when typing starts the recalculation, how a hand edit marks the shown
// results as stale, and how clicks choose the field that keyboard mode types.
#include "conversion/inputrules.h"

#include "conversion/readerintake.h"
#include "conversion/typing.h"
#include "windowfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace codarvine {
namespace {

class InputRules : public WindowTest {
protected:
    void Restart() {
        model = FieldModel();
        StartUp(model, catalogue);
    }

    // Types `keys` one by one; returns the 1-based position of the key after which a code first stood, or 0.
    std::size_t TypeUntilRecalculated(FieldId field, std::string_view keys) {
        std::size_t startedAt = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_TRUE(TypeKey(model, field, static_cast<unsigned char>(keys[i]))) << "key " << i + 1;
            if (startedAt == 0 && !model.FCodeHex.empty()) {
                startedAt = i + 1;
            }
        }
        return startedAt;
    }
};

TEST_F(InputRules, KeyFiltersNormaliseOrDropEachCharacter) {
    struct Row {
        FieldId field;
        const char* current;
        char32_t key;
        char32_t inserted;
    };
    constexpr char32_t kDropped = kDroppedKey;
    constexpr char32_t kBackspace = 8;
    constexpr char32_t kPaste = 22; // Ctrl+V
    const Row rows[] = {
        // Hexadecimal fields: upper-case digits and the placeholder x.
        {FieldId::EditHex, "", U'a', U'A'},
        {FieldId::EditHex, "", U'f', U'F'},
        {FieldId::EditHex, "", U'X', U'x'},
        {FieldId::EditHex, "", U'x', U'x'},
        {FieldId::EditHex, "", U'0', U'0'},
        {FieldId::EditHex, "", U'9', U'9'},
        {FieldId::EditHex, "", U'F', U'F'},
        {FieldId::EditHex, "", kBackspace, kBackspace},
        {FieldId::EditHex, "", kPaste, kPaste},
        {FieldId::EditHex, "", U'g', kDropped},
        {FieldId::EditHex, "", U'G', kDropped},
        {FieldId::EditHex, "", U'z', kDropped},
        {FieldId::EditHex, "", U' ', kDropped},
        {FieldId::EditHex, "", U'-', kDropped},
        {FieldId::EditHex, "", 127, kDropped},
        {FieldId::EditHex, "", U'ą', kDropped},
        {FieldId::EditHexR, "", U'c', U'C'},
        {FieldId::EditDane, "", U'b', U'B'},
        {FieldId::EditDane, "", U'X', U'x'},
        // Decimal fields: digits only, no placeholder.
        {FieldId::Edit8H10D, "", U'5', U'5'},
        {FieldId::Edit8H10D, "", kBackspace, kBackspace},
        {FieldId::Edit8H10D, "", U'x', kDropped},
        {FieldId::Edit8H10D, "", U'a', kDropped},
        {FieldId::Edit8H10D, "", U',', kDropped},
        {FieldId::Edit16H20DR, "", U' ', kDropped},
        // Wiegand fields: any separator key becomes the one comma.
        {FieldId::EditWEG24A, "123", U' ', U','},
        {FieldId::EditWEG24A, "123", U',', U','},
        {FieldId::EditWEG24A, "123", U'-', U','},
        {FieldId::EditWEG24A, "123", U'.', U','},
        {FieldId::EditWEG24A, "123", U'_', U','},
        {FieldId::EditWEG24A, "", U',', U','},
        {FieldId::EditWEG24A, "123", U';', kDropped},
        {FieldId::EditWEG24A, "123", U'x', kDropped},
        {FieldId::EditWEG24A, "123", kBackspace, kBackspace},
        {FieldId::EditWEG32A, "12345,6", U'-', kDropped},
        {FieldId::EditWEG32A, "12345,6", U',', kDropped},
        {FieldId::EditWEG32A, "12345,6", U' ', kDropped},
        {FieldId::EditWEG32A, "12345,6", U'7', U'7'},
        // Without a comma the last place stays free for the comma the recalculation puts in.
        {FieldId::EditWEG24A, "1234567", U'8', U'8'},
        {FieldId::EditWEG24A, "12345678", U'9', kDropped},
        {FieldId::EditWEG24A, "1234,567", U'8', U'8'},
        {FieldId::EditWEG24AR, "123,4567", U'8', U'8'},
        {FieldId::EditWEG32A, "123456789", U'0', U'0'},
        {FieldId::EditWEG32A, "1234567890", U'1', kDropped},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << NameOf(row.field) << " holding \"" << row.current << "\", key "
                                          << static_cast<unsigned>(row.key));
        model[row.field].text = row.current;
        EXPECT_EQ(static_cast<unsigned>(KeyPress(model, row.field, row.key)), static_cast<unsigned>(row.inserted));
        EXPECT_EQ(Text(row.field), row.current); // the filter itself changes no text
    }
}

TEST_F(InputRules, TypingIntoAHexadecimalField) {
    for (char c : std::string("a1b2")) {
        TypeKey(model, FieldId::EditHex, static_cast<unsigned char>(c));
    }
    EXPECT_EQ(Text(FieldId::EditHex), "A1B2");
    EXPECT_TRUE(TypeKey(model, FieldId::EditHex, U'X'));
    EXPECT_EQ(Text(FieldId::EditHex), "A1B2x");
    for (char32_t refused : {U'g', U' ', U'-'}) {
        EXPECT_FALSE(TypeKey(model, FieldId::EditHex, refused));
        EXPECT_EQ(Text(FieldId::EditHex), "A1B2x");
    }
    EXPECT_FALSE(TypeKey(model, FieldId::Edit8H10D, U'x'));
    EXPECT_EQ(Text(FieldId::Edit8H10D), "");
}

// The reader's raw data in EditDane stands only until the user touches any edit box.
TEST_F(InputRules, EveryKeyPressForgetsTheReadersRawData) {
    const FieldId fields[] = {FieldId::EditDane, FieldId::EditHex, FieldId::Edit8H10D, FieldId::EditWEG24AR};
    for (FieldId field : fields) {
        for (char32_t key : {U'1', U'#', char32_t{8}, kEnterKey}) {
            SCOPED_TRACE(::testing::Message() << NameOf(field) << ", key " << static_cast<unsigned>(key));
            model.FRawReaderData = true;
            KeyPress(model, field, key);
            EXPECT_FALSE(model.FRawReaderData);
        }
    }
}

// EnterValue leaves out Enter's recalculation when the last key has just recalculated the full box; every field must
// still be what a user gets by typing the keys and pressing Enter, who recalculates twice.
TEST_F(InputRules, EnteringAValueGivesWhatTypingItAndEnterGive) {
    struct Row {
        const char* standard;
        FieldId field;
        const char* value;
    };
    const Row rows[] = {
        {"Unique 125 kHz (EM4100)", FieldId::EditHex, "0012345678"},
        {"Unique 125 kHz (EM4100)", FieldId::EditHex, "00123x5678"},
        {"Unique 125 kHz (EM4100)", FieldId::EditHexR, "7856341200"},
        {"Unique 125 kHz (EM4100)", FieldId::Edit8H10D, "9999999999"},
        {"Unique 125 kHz (EM4100)", FieldId::EditWEG24A, "12345678"},
        {"Unique 125 kHz (EM4100)", FieldId::EditWEG32AR, "70000,70000"},
        // A frame with an unknown digit reads back with fewer known digits: Enter must read it again.
        {"Unique 125 kHz (EM4100)", FieldId::EditDane, "FF80032992A6xE30"},
        {"Unique 125 kHz (EM4100)", FieldId::EditDane, "FF80032992A63E30"},
        {"Mifare 7B", FieldId::EditHex, "04123456789ABC"},
        {"Mifare 7B", FieldId::Edit16H20D, "99999999999999999999"},
        {"Mifare 4B", FieldId::EditDane, "12345678123456781234567812345678"},
        {"NTAG 7B", FieldId::EditDane, "041234AA56789ABC08xxxxxxxxxxxxxx"},
        {"Dallas 8B 2KB", FieldId::EditDane, "01123456789ABC3D"},
        {"Mifare 4B", FieldId::EditHex, "1234"}, // not full: only Enter recalculates
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.standard << ", " << NameOf(row.field) << ", " << row.value);
        Restart();
        Choose(row.standard);
        FieldModel typed = model;
        EnterValue(model, row.field, row.value);

        WriteFieldText(typed, row.field, std::string());
        for (char c : std::string_view(row.value)) {
            TypeKey(typed, row.field, static_cast<unsigned char>(c));
        }
        KeyPress(typed, row.field, kEnterKey);

        EXPECT_EQ(model.FCodeHex, typed.FCodeHex);
        EXPECT_EQ(model.FCodeHexR, typed.FCodeHexR);
        EXPECT_EQ(model.saveEnabled, typed.saveEnabled);
        for (const FieldInfo& f : AllFields()) {
            EXPECT_EQ(model.text(f.id), typed.text(f.id)) << NameOf(f.id);
            EXPECT_EQ(model[f.id].hint, typed[f.id].hint) << NameOf(f.id);
            EXPECT_EQ(model[f.id].colour, typed[f.id].colour) << NameOf(f.id);
        }
    }
}

TEST_F(InputRules, WiegandFieldRecalculatesWhenItsDigitsAreComplete) {
    struct Row {
        FieldId field;
        const char* typed;
        std::size_t startsAt;
        const char* shownAfter;
        const char* hex;
    };
    const Row rows[] = {
        {FieldId::EditWEG24A, "123.45678", 9, "123,45678", "02007BB26E"},
        // Without a separator the eighth digit completes the field; the comma is put in by the rewrite.
        {FieldId::EditWEG24A, "12345678", 8, "123,45678", "02007BB26E"},
        {FieldId::EditWEG32A, "04660-22136", 11, "04660,22136", "0212345678"},
        {FieldId::EditWEG32A, "1234567890", 10, "12345,65535", "023039FFFF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << NameOf(row.field) << " " << row.typed);
        Restart();
        EXPECT_EQ(TypeUntilRecalculated(row.field, row.typed), row.startsAt);
        EXPECT_EQ(Text(row.field), row.shownAfter);
        EXPECT_EQ(Text(FieldId::EditHex), row.hex);
    }
}

TEST_F(InputRules, EnterStartsTheRecalculationOfAPartlyFilledField) {
    WriteFieldText(model, FieldId::Edit10H13D, "123");
    ASSERT_EQ(Text(FieldId::EditHex), "");
    EXPECT_EQ(KeyPress(model, FieldId::Edit10H13D, kEnterKey), kEnterKey);
    EXPECT_EQ(Text(FieldId::Edit10H13D), "0000000000123");
    EXPECT_EQ(Text(FieldId::EditHex), "000000007B");
    EXPECT_EQ(Text(FieldId::EditHexR), "7B00000000");
}

TEST_F(InputRules, OnlyAFullFieldRecalculatesAndAShorterOneMarksResultsStale) {
    EXPECT_EQ(TypeUntilRecalculated(FieldId::Edit9H10D, "1234567890"), 10U);
    EXPECT_EQ(Text(FieldId::EditHex), "00499602D2");
    EXPECT_EQ(Text(FieldId::Edit9H10D), "1234567890");
    EXPECT_TRUE(model.saveEnabled);

    WriteFieldText(model, FieldId::Edit9H10D, "123456789"); // one digit deleted
    EXPECT_EQ(Text(FieldId::Edit9H10D), "123456789");
    EXPECT_EQ(Text(FieldId::EditHex), "00499602D2");
    EXPECT_FALSE(model.saveEnabled);
}

// From a hand edit that leaves its field incomplete or unreadable, every other field shows the previous code's
// numbers: stale, and the save command off, until something writes every field again.
TEST_F(InputRules, AHandEditLeavesTheOtherFieldsStaleUntilTheNextRecalculation) {
    struct Row {
        const char* what;
        std::function<void()> makeCurrent;
    };
    const Row rows[] = {
        {"the edit completed", [this] { WriteFieldText(model, FieldId::Edit8H10D, "0305419896"); }},
        {"Enter in the edited field", [this] { KeyPress(model, FieldId::Edit8H10D, kEnterKey); }},
        {"Enter in a stale field", [this] { KeyPress(model, FieldId::EditWEG24A, kEnterKey); }},
        {"another standard", [this] { Choose("Mifare 4B"); }},
        {"a tag from the reader",
         [this] {
             ASSERT_TRUE(TakeInReaderTag(model, catalogue, 2, {0x04, 0xA1, 0xB2, 0xC3}));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Restart();
        ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
        ASSERT_FALSE(AnyStale(model));
        WriteFieldText(model, FieldId::Edit8H10D, "30541989"); // digits deleted by hand
        EXPECT_TRUE(AnyStale(model));
        EXPECT_FALSE(model.saveEnabled);
        EXPECT_FALSE(model[FieldId::Edit8H10D].stale) << "the field being edited holds the user's own text";
        for (const FieldInfo& other : AllFields()) {
            if (other.id != FieldId::Edit8H10D) {
                EXPECT_TRUE(model[other.id].stale) << NameOf(other.id);
            }
        }
        // A failed reading keeps them stale.
        KeyPress(model, FieldId::EditDane, U'1');
        WriteFieldText(model, FieldId::EditHexR, "12G");
        EXPECT_TRUE(model[FieldId::Edit8H10D].stale);
        row.makeCurrent();
        EXPECT_FALSE(AnyStale(model));
        EXPECT_TRUE(model.saveEnabled);
    }
    // Fields that show nothing have nothing stale; neither has a change the program or the reader makes.
    Restart();
    WriteFieldText(model, FieldId::Edit8H10D, "305");
    EXPECT_FALSE(AnyStale(model));
    model.FFillingFromReader = true;
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
    WriteFieldText(model, FieldId::Edit8H10D, "305");
    EXPECT_FALSE(AnyStale(model));
}

TEST_F(InputRules, ChangeRulesRecalculateAtTheFieldsLength) {
    struct Row {
        FieldId field;
        const char* text;
        bool recalculates;
    };
    // Under the first standard EditHex and EditHexR take 10 characters and EditDane 16.
    const Row rows[] = {
        {FieldId::EditHex, "0012345678", true},
        {FieldId::EditHex, "001234567", false},
        {FieldId::EditHexR, "7856341200", true},
        {FieldId::EditDane, "FF80032992A63E30", true},
        {FieldId::EditDane, "FF80032992A63E3", false},
        {FieldId::Edit6H8D, "12345678", true},
        {FieldId::Edit6H8D, "1234567", false},
        {FieldId::Edit16H20DR, "00000000000305419896", true},
        {FieldId::Edit16H20DR, "0000000000030541989", false},
        {FieldId::EditWEG24A, "12345678", true},
        {FieldId::EditWEG24A, "123,45678", true},
        {FieldId::EditWEG24A, "1234,567", false},
        {FieldId::EditWEG24A, "1234567", false},
        {FieldId::EditWEG32AR, "1234567890", true},
        {FieldId::EditWEG32AR, "12345,67890", true},
        {FieldId::EditWEG32AR, "1234,56789", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << NameOf(row.field) << " \"" << row.text << "\"");
        Restart();
        model.saveEnabled = true;
        WriteFieldText(model, row.field, row.text);
        EXPECT_EQ(!model.FCodeHex.empty(), row.recalculates);
        EXPECT_EQ(model.saveEnabled, row.recalculates);
    }
}

TEST_F(InputRules, PastedTextIsCountedAndReadCharacterByCharacter) {
    struct Row {
        FieldId field;
        const char* pasted; // UTF-8
        bool recalculates;
        bool red;
    };
    // Under the first standard EditHex takes 10 characters.
    const Row rows[] = {
        // Nine characters in ten bytes: not full, and not readable either.
        {FieldId::EditHex,
         "\xC3\xA9"
         "12345678",
         false, true},
        {FieldId::EditHex,
         "\xC3\xA9"
         "123456789",
         false, true},
        {FieldId::Edit8H10D,
         "\xC3\xA1"
         "123456789",
         false, true},
        {FieldId::Edit8H10D, "12a45", false, true},
        {FieldId::EditWEG24A, "123.45678", false, true},
        {FieldId::EditWEG24A,
         "12\xE2\x80\x9A"
         "45678",
         false, true}, // a single low quotation mark, not a comma
        {FieldId::EditDane, "FF80032992A63E3\xC3\x9F", false, true},
        // Readable pastes follow the change rule as typed text does.
        {FieldId::EditHex, "0012345678", true, false},
        {FieldId::EditHex, "001234567", false, false},
        {FieldId::EditHex, "001234567a", true, false},
        {FieldId::EditWEG24A, "123,45678", true, false},
    };
    // A pasted code reads as the same keys typed would: upper-case digits and the placeholder x.
    Restart();
    WriteFieldText(model, FieldId::EditHexR, "X01234567a");
    EXPECT_EQ(Text(FieldId::EditHexR), "x01234567A");
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << NameOf(row.field) << " \"" << row.pasted << "\"");
        Restart();
        ASSERT_TRUE(EnterValue(model, FieldId::Edit8H10D, "1"));
        const FieldModel before = model;
        WriteFieldText(model, row.field, row.pasted);
        EXPECT_EQ(model.FCodeHex != before.FCodeHex, row.recalculates);
        EXPECT_EQ(model[row.field].colour == FieldColour::Red, row.red);
        EXPECT_FALSE(model.saveEnabled && !row.recalculates) << "a hand edit marks the results stale";
        if (!row.recalculates) {
            for (const FieldInfo& other : AllFields()) {
                if (other.id != row.field) {
                    EXPECT_EQ(model.text(other.id), before.text(other.id)) << NameOf(other.id);
                }
            }
        }
    }
}

TEST_F(InputRules, TypedNonAsciiCharactersAreDroppedWhole) {
    // A converter line holds characters, not bytes: an accented letter is one refused key, so the digits around it
    // arrive as the window receives them from the keyboard.
    FieldModel typed = model;
    ASSERT_TRUE(EnterValue(typed, FieldId::EditHex,
                           "\xC3\xA9"
                           "0012345678"));
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
    for (const FieldInfo& f : AllFields()) {
        EXPECT_EQ(typed.text(f.id), model.text(f.id)) << NameOf(f.id);
    }
    EXPECT_TRUE(EnterValue(typed, FieldId::EditWEG24A,
                           "123\xE2\x80\x9A"
                           "45678"));
    EXPECT_EQ(typed.text(FieldId::EditWEG24A), "123,45678") << "12345678 without a separator";
    EXPECT_EQ(CharacterCount("\xC3\xA9"
                             "1\xE2\x80\x9A"
                             "\xF0\x9F\x94\x91"),
              4U);
}

TEST_F(InputRules, ChangesWrittenByTheProgramOrTheReaderKeepTheResults) {
    model.saveEnabled = true;
    model.FRecalculating = true;
    WriteFieldText(model, FieldId::EditHex, "0012345678");
    EXPECT_EQ(model.FCodeHex, "");
    EXPECT_TRUE(model.saveEnabled);
    model.FRecalculating = false;

    model.FFillingFromReader = true;
    WriteFieldText(model, FieldId::EditDane, "FF8003");
    EXPECT_TRUE(model.saveEnabled);
}

TEST_F(InputRules, ClickChoosesTheKeyboardSourceOnlyInKeyboardMode) {
    struct Row {
        const char* what;
        bool keyboardMode;
        std::vector<FieldId> clicks;
        std::optional<FieldId> source;
    };
    const Row rows[] = {
        {"mode off", false, {FieldId::EditHex}, std::nullopt},
        {"mode on", true, {FieldId::EditHex}, FieldId::EditHex},
        {"mode on, moved to a panel", true, {FieldId::EditHex, FieldId::Panel8H8D}, FieldId::Panel8H8D},
        {"mode on, moved to an edit box", true, {FieldId::Panel10H7DR, FieldId::EditWEG32A}, FieldId::EditWEG32A},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Restart();
        SwitchKeyboardMode(model, row.keyboardMode);
        for (FieldId clicked : row.clicks) {
            if (IsEditBox(clicked)) {
                EditClick(model, clicked);
            } else {
                PanelClick(model, clicked);
            }
        }
        EXPECT_EQ(model.FKeyboardSource, row.source);
        for (const FieldInfo& info : AllFields()) {
            SCOPED_TRACE(std::string(info.componentName));
            const bool highlighted = row.source == info.id;
            EXPECT_EQ(model[info.id].colour, highlighted ? FieldColour::Highlighted : FieldColour::Default);
        }
    }
}

TEST_F(InputRules, SwitchingKeyboardModeKeepsTheChosenSource) {
    SwitchKeyboardMode(model, true);
    PanelClick(model, FieldId::Panel8H8D);

    SwitchKeyboardMode(model, false);
    EXPECT_EQ(model.FKeyboardSource, FieldId::Panel8H8D);
    EXPECT_EQ(model[FieldId::Panel8H8D].colour, FieldColour::Default);

    SwitchKeyboardMode(model, true);
    EXPECT_EQ(model.FKeyboardSource, FieldId::Panel8H8D);
    EXPECT_EQ(model[FieldId::Panel8H8D].colour, FieldColour::Highlighted);

    // A click while the mode is off forgets the choice.
    SwitchKeyboardMode(model, false);
    EditClick(model, FieldId::Edit6H8D);
    EXPECT_EQ(model.FKeyboardSource, std::nullopt);
    SwitchKeyboardMode(model, true);
    EXPECT_EQ(model[FieldId::Panel8H8D].colour, FieldColour::Default);
    EXPECT_EQ(model[FieldId::Edit6H8D].colour, FieldColour::Default);
}

} // namespace
} // namespace codarvine
