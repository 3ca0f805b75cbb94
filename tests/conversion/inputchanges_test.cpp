// When typing starts the recalculation (a full field, Enter, a complete Wiegand box), and how a hand edit marks the
// shown results as stale until every field is written again.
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

} // namespace
} // namespace codarvine
