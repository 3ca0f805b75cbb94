// What each kind of field lets the user type: the key filters, pasted text and characters outside ASCII, and the
// reader's raw data that any key press forgets.
#include "conversion/inputrules.h"

#include "conversion/readerintake.h"
#include "conversion/typing.h"
#include "inputrulesfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace codarvine {
namespace {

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

} // namespace
} // namespace codarvine
