// A number pasted or dropped into a field is read as the user meant it (blanks around it, "0x", separators between
// byte pairs left out) or, where it still cannot be read as it stands, shown whole in red with its reason: never cut
// into another card's number.
#include "conversion/givenvalue.h"

#include "conversion/inputrules.h"
#include "conversion/typing.h"
#include "windowfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace codarvine {
namespace {

using Kind = TextProblem::Kind;

class PastedValue : public WindowTest {
protected:
    // The window as an installer finds it: the previous card's code in every field.
    void ShowPreviousCard() {
        model = FieldModel();
        StartUp(model, catalogue);
        ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
        ASSERT_FALSE(AnyStale(model));
    }
};

// Under the first standard (EM4100) EditHex and EditHexR hold 10 characters, EditDane 16.
TEST_F(PastedValue, EachPasteGivesTheNumberMeantOrItsReason) {
    struct Row {
        FieldId field;
        std::string pasted;
        std::string shown;   // the field's text afterwards
        TextProblem problem; // why it cannot be read; None: it was read
        std::string hex;     // EditHex after a paste that was read; empty: nothing recalculated
    };
    const TextProblem none;
    const auto tooLong = [](std::size_t n) { return TextProblem{Kind::TooLong, 0, n}; };
    const auto unreadable = [](char32_t c) { return TextProblem{Kind::Unreadable, c, 0}; };
    const Row rows[] = {
        // Formerly cut to "0x00123456": the number of another card.
        {FieldId::EditHex, "0x0012345678", "0012345678", none, "0012345678"},
        {FieldId::EditHex, "00 1A 2B 3C 4D", "001A2B3C4D", none, "001A2B3C4D"},
        {FieldId::EditHex, "0X00:1A:2B:3C:4D", "001A2B3C4D", none, "001A2B3C4D"},
        {FieldId::EditHex, "00-1a-2b-3c-4d", "001A2B3C4D", none, "001A2B3C4D"},
        {FieldId::EditHex, "\t001a2b3c4d\t\r\n", "001A2B3C4D", none, "001A2B3C4D"}, // a spreadsheet cell
        {FieldId::EditHex,
         "\xC2\xA0"
         "001A2B3C4D\xC2\xA0",
         "001A2B3C4D", none, "001A2B3C4D"}, // no-break spaces from an e-mail
        {FieldId::EditHexR, " 4D3C2B1A00 ", "4D3C2B1A00", none, "001A2B3C4D"},
        {FieldId::EditDane, "FF:80:03:29:92:A6:3E:30", "FF80032992A63E30", none, "0012345678"},
        // A decimal or Wiegand number leaves the EM4100 code's leading digits to the window's rule ("02", "0200").
        {FieldId::Edit8H10D, " 0439041101\n", "0439041101", none, "021A2B3C4D"},
        // Formerly "123,04567".
        {FieldId::EditWEG24A, " 123,45678 ", "123,45678", none, "02007BB26E"},
        {FieldId::EditWEG24A, "123 45678", "123,45678", none, "02007BB26E"},
        {FieldId::EditWEG24A, "123.45678", "123,45678", none, "02007BB26E"},
        // Too long: shown whole, red, nothing derived from it.
        {FieldId::EditHex, "0x001A2B3C4D5E", "001A2B3C4D5E", tooLong(2), ""},
        {FieldId::EditHex, "00 1A 2B 3C 4D 5E", "001A2B3C4D5E", tooLong(2), ""},
        {FieldId::Edit8H10D, "04390411012", "04390411012", tooLong(1), ""},
        {FieldId::EditWEG24A, "123,456789", "123,456789", tooLong(1), ""},
        // A character the field cannot read, whatever the length: named, never dropped.
        {FieldId::EditHex, "0012345G78", "0012345G78", unreadable(U'G'), ""},
        {FieldId::EditHex, "0x0012345G78", "0012345G78", unreadable(U'G'), ""},
        {FieldId::EditHex, "00 1A2B 3C", "00 1A2B 3C", unreadable(U' '), ""}, // not byte pairs: not guessed at
        {FieldId::EditHex, "00 1A:2B 3C", "00 1A:2B 3C", unreadable(U' '), ""},
        {FieldId::Edit8H10D, "0x12", "0x12", unreadable(U'x'), ""},
        {FieldId::Edit8H10D, "1 234 567", "1 234 567", unreadable(U' '), ""},
        {FieldId::EditWEG24A, "12,34-5678", "12,34-5678", unreadable(U'-'), ""},
        {FieldId::EditWEG24A,
         "\xC3\xA9"
         "123,45678",
         "\xC3\xA9"
         "123,45678",
         unreadable(U'é'), ""},
        {FieldId::EditHex, "Jan\t0012345678", "Jan\t0012345678", unreadable(U'J'), ""}, // two cells
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << NameOf(row.field) << " \"" << row.pasted << "\"");
        ShowPreviousCard();
        const FieldModel before = model;
        PasteText(model, row.field, row.pasted);
        EXPECT_EQ(Text(row.field), row.shown);
        EXPECT_EQ(model[row.field].problem, row.problem);
        EXPECT_EQ(model[row.field].colour == FieldColour::Red, row.problem.kind != Kind::None);
        if (!row.hex.empty()) {
            EXPECT_EQ(Text(FieldId::EditHex), row.hex);
            EXPECT_FALSE(AnyStale(model));
            EXPECT_TRUE(model.saveEnabled);
            continue;
        }
        EXPECT_FALSE(model.saveEnabled);
        for (const FieldInfo& other : AllFields()) {
            if (other.id != row.field) {
                EXPECT_EQ(Text(other.id), before.text(other.id)) << NameOf(other.id);
                EXPECT_TRUE(model[other.id].stale) << NameOf(other.id);
            }
        }
        // Enter does not read it either: no digit is cut off or left out to make it fit.
        KeyPress(model, row.field, kEnterKey);
        EXPECT_EQ(model[row.field].colour, FieldColour::Red);
        const FieldId other = row.field == FieldId::Edit8H10D ? FieldId::EditHex : FieldId::Edit8H10D;
        EXPECT_EQ(Text(other), before.text(other));
        EXPECT_TRUE(model[other].stale);
    }
}

TEST_F(PastedValue, ARedFieldIsReadAgainOnceItsTextFits) {
    ShowPreviousCard();
    PasteText(model, FieldId::EditHex, "0x001A2B3C4D5E");
    ASSERT_EQ(model[FieldId::EditHex].problem.kind, Kind::TooLong);
    // The user deletes the two extra digits by hand: the field is full, so it is read.
    WriteFieldText(model, FieldId::EditHex, "001A2B3C4D5");
    EXPECT_EQ(model[FieldId::EditHex].problem, (TextProblem{Kind::TooLong, 0, 1}));
    WriteFieldText(model, FieldId::EditHex, "001A2B3C4D");
    EXPECT_EQ(model[FieldId::EditHex].problem.kind, Kind::None);
    EXPECT_EQ(model[FieldId::EditHex].colour, FieldColour::Default);
    EXPECT_EQ(Text(FieldId::Edit8H10D), "0439041101");
    EXPECT_FALSE(AnyStale(model));

    // Deleting the character that could not be read leaves an incomplete field: no longer red, not yet read.
    PasteText(model, FieldId::Edit8H10D, "04390G1101");
    ASSERT_EQ(model[FieldId::Edit8H10D].colour, FieldColour::Red);
    WriteFieldText(model, FieldId::Edit8H10D, "043901101");
    EXPECT_EQ(model[FieldId::Edit8H10D].problem.kind, Kind::None);
    EXPECT_EQ(model[FieldId::Edit8H10D].colour, FieldColour::Default);
    EXPECT_TRUE(model[FieldId::EditHex].stale);
}

TEST(GivenValue, ProblemsAndTheirCharactersAsMessagesNameThem) {
    struct Row {
        FieldKind kind;
        int maxLength;
        std::string text;
        TextProblem problem;
    };
    const Row rows[] = {
        {FieldKind::Code, 10, "0012345678", {}},
        {FieldKind::Code, 10, " 0012345678\t", {}}, // blanks at either end are trimmed by the recalculation
        {FieldKind::Code, 10, "001234567890", {TextProblem::Kind::TooLong, 0, 2}},
        {FieldKind::Code, 10, "00123456789G", {TextProblem::Kind::Unreadable, U'G', 0}}, // told before the length
        {FieldKind::Decimal,
         10,
         "\xC3\xA1"
         "123",
         {TextProblem::Kind::Unreadable, U'á', 0}},
        {FieldKind::Decimal, 3, "\xC3\xA1\xC3\xA1", {TextProblem::Kind::Unreadable, U'á', 0}},
        {FieldKind::Wiegand32, 11, "12345,678901", {TextProblem::Kind::TooLong, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FindTextProblem(row.kind, row.maxLength, row.text), row.problem);
    }
    EXPECT_EQ(NamedCharacter(U'G'), "\"G\"");
    EXPECT_EQ(NamedCharacter(U'é'), "\"\xC3\xA9\"");
    EXPECT_EQ(NamedCharacter(U'\t'), "U+0009");
    EXPECT_EQ(NamedCharacter(0x85), "U+0085");
}

} // namespace
} // namespace codarvine
