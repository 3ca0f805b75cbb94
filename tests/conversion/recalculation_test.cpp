// The recalculation over the field model: from the one field the user (or the reader) filled, the code in both byte
// orders and every other field, a red source when it cannot be read, and the save command's state.
#include "conversion/recalculation.h"

#include "conversion/inputrules.h"
#include "conversion/typing.h"
#include "windowfixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace codarvine {
namespace {

using Recalculation = WindowTest;

// Fills one field of a model, lets the recalculation run and compares the rest of the model
// afterwards. Tests enter text through EnterValue or TypeKey, or place it in the field directly so
// that characters the key filters refuse still reach the recalculation; Choose sets the standard
// that fixes the code's length. A successful run rewrites the fields from the new code, while a
// failed one turns the source red, empties FCodeHex and FCodeHexR and leaves the other texts
// standing. This snapshot of all texts lets such a failure be checked in one comparison.
std::array<std::string, kFieldCount> AllTexts(const FieldModel& model) {
    std::array<std::string, kFieldCount> texts;
    for (const FieldInfo& info : AllFields()) {
        texts[Index(info.id)] = model.text(info.id);
    }
    return texts;
}

TEST_F(Recalculation, HexadecimalSourceCompletedWithUnknownDigitsAtItsLessSignificantEnd) {
    struct Row {
        const char* standard;
        FieldId source;
        const char* typed;
        const char* hex;
        const char* hexR;
    };
    // The typed text is completed first and then reversed by whole bytes: 12345 becomes 12345xxx,
    // the bytes 12 34 5x xx, and backwards xx5x3412. In EditHexR the same rule completes 1234 to
    // 1234xxxx, so the unknown digits come out in front in EditHex.
    const Row rows[] = {
        {"Mifare 4B", FieldId::EditHex, "12345", "12345xxx", "xx5x3412"},
        {"Mifare 4B", FieldId::EditHexR, "1234", "xxxx3412", "1234xxxx"},
        {"Mifare 7B", FieldId::EditHex, "04a1b2", "04A1B2xxxxxxxx", "xxxxxxxxB2A104"},
        {"Unique 125 kHz (EM4100)", FieldId::EditHexR, "7856341200", "0012345678", "7856341200"},
        {"8B", FieldId::EditHexR, "0123456789ABCDEF", "EFCDAB8967452301", "0123456789ABCDEF"},
        // 1-Wire: the family code stays in front of the reversed serial.
        {"Dallas 8B 64B", FieldId::EditHex, "01123456789ABC", "01123456789ABC", "01BC9A78563412"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.standard << ", " << NameOf(row.source) << " " << row.typed);
        Choose(row.standard);
        ASSERT_TRUE(EnterValue(model, row.source, row.typed));
        EXPECT_EQ(Text(FieldId::EditHex), row.hex);
        EXPECT_EQ(Text(FieldId::EditHexR), row.hexR);
        // The stored codes keep 32 characters in both byte orders whatever the standard's length;
        // the two fields show only the chip's part.
        EXPECT_EQ(model.FCodeHex.size(), 32U);
        EXPECT_EQ(model.FCodeHexR.size(), 32U);
        EXPECT_FALSE(model.FRecalculating);
    }
}

TEST_F(Recalculation, NumberSourceIsRewrittenWithLeadingZerosAndItsLimit) {
    struct Row {
        const char* standard;
        FieldId source;
        const char* typed;
        const char* sourceAfter;
        const char* hex;
        const char* hexR;
    };
    // 12345678 is 0xBC614E, which fills the last eight digits as 00BC614E. In the reversed Wiegand
    // box 4660 is 0x1234 and 22136 is 0x5678, so EditHexR reads 12345678 and EditHex has its bytes
    // swapped. The 24-bit sources say nothing about the fourth byte, which stays xx.
    const Row rows[] = {
        {"Unique 125 kHz (EM4100)", FieldId::Edit8H10D, "12345678", "0012345678", "0200BC614E", "4E61BC0002"},
        {"Mifare 4B", FieldId::Edit6H8D, "99999999", "16777215", "xxFFFFFF", "FFFFFFxx"},
        {"Mifare 4B", FieldId::EditWEG32AR, "4660,22136", "04660,22136", "78563412", "12345678"},
        {"Mifare 4B", FieldId::EditWEG24A, "999,99999", "255,65535", "xxFFFFFF", "FFFFFFxx"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.standard << ", " << NameOf(row.source) << " " << row.typed);
        Choose(row.standard);
        ASSERT_TRUE(EnterValue(model, row.source, row.typed));
        EXPECT_EQ(Text(row.source), row.sourceAfter);
        EXPECT_EQ(Text(FieldId::EditHex), row.hex);
        EXPECT_EQ(Text(FieldId::EditHexR), row.hexR);
        EXPECT_FALSE(model.FRecalculating);
    }
}

TEST_F(Recalculation, Em4100NumberFillsTheCodeFromTheTemplate) {
    // No standard is chosen first, so the test also relies on the start-up standard being the
    // EM4100 one. The leading 02 is not part of the number; it comes from that standard's
    // template.
    ASSERT_TRUE(EnterValue(model, FieldId::Edit8H10D, "12345678"));
    EXPECT_EQ(Text(FieldId::EditHex), "0200BC614E");
    EXPECT_EQ(Text(FieldId::EditHexR), "4E61BC0002");
    EXPECT_EQ(Text(FieldId::Edit8H10D), "0012345678");
    EXPECT_EQ(Text(FieldId::Edit6H8D), "12345678");
}

TEST_F(Recalculation, EightByteCodeFromEightDigitsLeavesWiderFieldsEmpty) {
    Choose("8B");
    ASSERT_TRUE(EnterValue(model, FieldId::Edit8H10D, "4294967295"));
    // The number supplies eight of the sixteen digits. Fields that need no more can be computed
    // from them: the low six digits FFFFFF give 16777215, and 4294967295 cut to eight decimal
    // places gives 94967295.
    EXPECT_EQ(Text(FieldId::EditHex), Xs(8) + "FFFFFFFF");
    EXPECT_EQ(Text(FieldId::Edit6H8D), "16777215");
    EXPECT_EQ(Text(FieldId::Panel8H8D), "94967295");
    EXPECT_EQ(Text(FieldId::Edit8H10D), "4294967295");
    EXPECT_EQ(Text(FieldId::EditWEG24A), "255,65535");
    EXPECT_EQ(Text(FieldId::EditWEG32A), "65535,65535");
    // These fields would have to include unknown digits, so they stay empty instead of counting x
    // as zero.
    for (FieldId wider : {FieldId::Edit9H10D, FieldId::Panel10H7D, FieldId::Edit10H13D, FieldId::Edit12H15D,
                          FieldId::Edit14H17D, FieldId::Edit16H20D}) {
        SCOPED_TRACE(NameOf(wider));
        EXPECT_EQ(Text(wider), "");
    }
    // The reversed code ends in the unknown digits: no reversed form can be shown.
    EXPECT_EQ(Text(FieldId::EditHexR), "FFFFFFFF" + Xs(8));
    // Code fields are left out because they can show placeholders, as EditHexR just did; a decimal
    // number cannot.
    for (const FieldInfo& info : AllFields()) {
        if (info.column == Column::Reversed && info.kind != FieldKind::Code) {
            SCOPED_TRACE(std::string(info.componentName));
            EXPECT_EQ(Text(info.id), "");
        }
    }
}

// The code text keeps more than the chip's code: a 20-digit number typed under a 4-byte standard keeps its low
// 32 bits, and a longer standard then shows zeros in front of them.
TEST_F(Recalculation, NumberKeepsOnlyTheBitsOfTheChipsCode) {
    Choose("Mifare 4B");
    ASSERT_TRUE(EnterValue(model, FieldId::Edit16H20D, "18446744073709551615"));
    EXPECT_EQ(Text(FieldId::EditHex), "FFFFFFFF");
    EXPECT_EQ(Text(FieldId::Edit16H20D), "00000000004294967295");
    // Nothing is entered again: choosing the standard recalculates from the stored code, not from
    // the eight digits on show.
    Choose("8B");
    EXPECT_EQ(Text(FieldId::EditHex), "00000000FFFFFFFF");
}

TEST_F(Recalculation, EnterInAnEmptyWiegandBoxShowsNoInventedCode) {
    for (FieldId wiegand : {FieldId::EditWEG24A, FieldId::EditWEG24AR, FieldId::EditWEG32A, FieldId::EditWEG32AR}) {
        SCOPED_TRACE(std::string(Info(wiegand).componentName));
        EXPECT_FALSE(EnterValue(model, wiegand, ""));
        EXPECT_EQ(model[wiegand].colour, FieldColour::Red);
        EXPECT_EQ(Text(FieldId::EditHex), "");
    }
}

TEST_F(Recalculation, EmptySourceTurnsRedAndChangesNothingElse) {
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
    WriteFieldText(model, FieldId::Edit8H10D, "");
    // The snapshot is taken after the box is emptied, so it covers the source as well and isolates
    // what the Enter key changes.
    const auto before = AllTexts(model);

    KeyPress(model, FieldId::Edit8H10D, kEnterKey);

    EXPECT_EQ(model[FieldId::Edit8H10D].colour, FieldColour::Red);
    EXPECT_EQ(AllTexts(model), before);
    EXPECT_EQ(model.FCodeHex, "");
    EXPECT_EQ(model.FCodeHexR, "");
    EXPECT_FALSE(model.FRecalculating);
    for (const FieldInfo& info : AllFields()) {
        if (info.id != FieldId::Edit8H10D) {
            SCOPED_TRACE(std::string(info.componentName));
            EXPECT_NE(model[info.id].colour, FieldColour::Red);
        }
    }

    // The failed recalculation forgot the code: another standard has nothing to show.
    Choose("Mifare 4B");
    for (const FieldInfo& info : AllFields()) {
        SCOPED_TRACE(std::string(info.componentName));
        EXPECT_EQ(Text(info.id), "");
    }
    EXPECT_FALSE(model.saveEnabled);
}

TEST_F(Recalculation, SourcesThatCannotBeReadTurnRed) {
    struct Row {
        FieldId source;
        const char* pasted;
    };
    const Row rows[] = {
        {FieldId::EditHex, ""},
        {FieldId::EditHexR, "  "},
        {FieldId::EditDane, ""},
        {FieldId::Edit10H13D, "12a"},
        {FieldId::Edit6H8DR, "1.5"},
        {FieldId::EditWEG24A, "1,2,3"},
        {FieldId::EditWEG32AR, "a,1"},
        // A character no hexadecimal rule reads is not taken for an unknown digit.
        {FieldId::EditHex, "\xC3\xA9"
                           "12345678"},
        {FieldId::EditHexR, "00123G5678"},
        {FieldId::EditDane, "FF80 032992A63E30"},
        {FieldId::Edit8H10D, "\xC3\xA1"
                             "123456789"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(NameOf(row.source));
        // A valid entry before each row gives the failure a code to forget and other texts that it
        // could wrongly overwrite.
        ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
        const FieldModel before = model;
        // Pasted text is not filtered; the recalculation deals with whatever the field holds.
        model[row.source].text = row.pasted;
        PoprawZawartosc(model, row.source);
        EXPECT_EQ(model[row.source].colour, FieldColour::Red);
        EXPECT_EQ(model.FCodeHex, "");
        EXPECT_FALSE(model.FRecalculating);
        for (const FieldInfo& other : AllFields()) {
            if (other.id != row.source) {
                EXPECT_EQ(model.text(other.id), before.text(other.id)) << NameOf(other.id);
            }
        }
    }
}

TEST_F(Recalculation, RedSourceReturnsToDefaultWhenRewritten) {
    EXPECT_FALSE(EnterValue(model, FieldId::Edit8H10D, ""));
    ASSERT_EQ(model[FieldId::Edit8H10D].colour, FieldColour::Red);
    // Success from another source resets the colour, because it rewrites the red box with its own
    // number.
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
    EXPECT_EQ(model[FieldId::Edit8H10D].colour, FieldColour::Default);
}

TEST_F(Recalculation, PastedTextIsTrimmedBeforeItIsRead) {
    // Assigning the text bypasses the key filter, which would drop the tab and the blanks.
    model[FieldId::Edit8H10D].text = " \t12345678 ";
    KeyPress(model, FieldId::Edit8H10D, kEnterKey);
    EXPECT_EQ(model[FieldId::Edit8H10D].colour, FieldColour::Default);
    EXPECT_EQ(Text(FieldId::EditHex), "0200BC614E");
    EXPECT_EQ(Text(FieldId::Edit8H10D), "0012345678");
}

TEST_F(Recalculation, DataTypedUnderAFourByteStandardKeepsTheFirstEightDigits) {
    Choose("Mifare 4B");
    // No Enter key is pressed: the full field starts the recalculation by itself, which takes the
    // first eight digits as the code and rebuilds EditDane from it, so the other 24 digits give
    // way to x.
    for (char c : std::string("0123456789ABCDEF0123456789ABCDEF")) {
        ASSERT_TRUE(TypeKey(model, FieldId::EditDane, static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(Text(FieldId::EditHex), "01234567");
    EXPECT_EQ(Text(FieldId::EditHexR), "67452301");
    EXPECT_EQ(Text(FieldId::EditDane), "01234567" + Xs(24));
}

TEST_F(Recalculation, Em4100FrameComesBackWithCorrectParity) {
    struct Row {
        const char* typed;
        const char* hex;
        const char* dane;
    };
    // In the first row only the frame's final bit is wrong; the code is still read and the rebuilt
    // frame has that bit right. In the second, 32 bits hold the nine header bits and four full
    // rows of five, which gives the digits 0012. The rebuilt frame then knows 29 bits: seven whole
    // digits, FF80032, and one bit of the eighth, which is shown as x.
    const Row rows[] = {
        {"FF80032992A63E31", "0012345678", "FF80032992A63E30"},
        // A short frame is completed with unknown bits first; only the rows it covers give digits.
        {"FF800329", "0012xxxxxx", "FF80032xxxxxxxxx"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        ASSERT_TRUE(EnterValue(model, FieldId::EditDane, row.typed));
        EXPECT_EQ(Text(FieldId::EditHex), row.hex);
        EXPECT_EQ(Text(FieldId::EditDane), row.dane);
    }
}

// The reader's complete data stays in EditDane as read; the code and every other field come from it.
TEST_F(Recalculation, ReaderDataIsKeptWhileItIsRaw) {
    struct Row {
        bool raw;
        const char* dane;
        const char* daneAfter;
    };
    // The last two rows hold the same text and differ only in the flag, so the flag alone decides
    // whether the wrong final bit survives.
    const Row rows[] = {
        {true, "FF80032992A63E30", "FF80032992A63E30"},
        {true, "FF80032992A63E31", "FF80032992A63E31"},
        {false, "FF80032992A63E31", "FF80032992A63E30"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.dane << (row.raw ? " from the reader" : " typed"));
        Choose("Unique 125 kHz (EM4100)");
        model.FRawReaderData = row.raw;
        // Marks the write as the reader's, the state TakeInReaderTag leaves behind, so that the
        // change rule does not treat it as a hand edit.
        model.FFillingFromReader = true;
        WriteFieldText(model, FieldId::EditDane, row.dane); // a full field starts the recalculation
        model.FFillingFromReader = false;
        EXPECT_EQ(Text(FieldId::EditHex), "0012345678");
        EXPECT_EQ(Text(FieldId::EditHexR), "7856341200");
        EXPECT_EQ(Text(FieldId::Edit8H10D), "0305419896");
        EXPECT_EQ(Text(FieldId::EditDane), row.daneAfter);
    }
}

TEST_F(Recalculation, OneWireStandardWithoutACodeShowsUnknownData) {
    Choose("Dallas 8B 64B");
    EXPECT_EQ(Text(FieldId::EditHex), "");
    // Eight bytes of unknown data still count as text, so saving is enabled although there is no
    // code.
    EXPECT_EQ(Text(FieldId::EditDane), Xs(16));
    EXPECT_TRUE(model.saveEnabled);

    // Also after a failed recalculation has forgotten the code.
    Choose("Mifare 4B");
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "12345678"));
    // The failure empties the stored code while EditHex still shows 12345678; the next standard
    // must start from the missing code, not from the visible text.
    EXPECT_FALSE(EnterValue(model, FieldId::Edit9H10D, ""));
    Choose("Dallas 8B 64B");
    EXPECT_EQ(Text(FieldId::EditHex), "");
    EXPECT_EQ(Text(FieldId::EditDane), Xs(16));
    EXPECT_TRUE(model.saveEnabled);
}

TEST_F(Recalculation, SaveIsEnabledExactlyWhenTheDataFieldHoldsText) {
    // A typed change marks the shown results as stale; the recalculation that follows decides again.
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
    EXPECT_EQ(Text(FieldId::EditDane), "FF80032992A63E30");
    EXPECT_TRUE(model.saveEnabled);

    Choose("NTAG 7B");
    ASSERT_TRUE(EnterValue(model, FieldId::Edit8H10D, "1"));
    EXPECT_NE(Text(FieldId::EditDane), "");
    EXPECT_TRUE(model.saveEnabled);

    // A chip type outside every group has no data: EditDane stays empty and there is nothing to save.
    FieldModel bare;
    StartUp(bare, catalogue);
    ApplyStandard(bare, 29);
    ASSERT_TRUE(EnterValue(bare, FieldId::EditHex, "12"));
    // The code fields work without a data layout: 12 is completed to ten digits, and the empty
    // EditDane alone keeps saving disabled.
    EXPECT_EQ(bare.text(FieldId::EditHex), "12xxxxxxxx");
    EXPECT_EQ(bare.text(FieldId::EditDane), "");
    EXPECT_FALSE(bare.saveEnabled);
}

TEST_F(Recalculation, KeyboardSourceStaysHighlightedThroughARecalculation) {
    SwitchKeyboardMode(model, true);
    // The highlighted box is not the one typed into, so the recalculation rewrites it as a result
    // and has to restore its highlight instead of the plain colour.
    EditClick(model, FieldId::Edit8H10D);
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
    EXPECT_EQ(model[FieldId::Edit8H10D].colour, FieldColour::Highlighted);
    EXPECT_EQ(model[FieldId::EditHex].colour, FieldColour::Default);

    SwitchKeyboardMode(model, false);
    // Edit8H10D is still the remembered source here, so its colour must depend on the mode as well
    // as on FKeyboardSource.
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345679"));
    EXPECT_EQ(model[FieldId::Edit8H10D].colour, FieldColour::Default);
}

} // namespace
} // namespace codarvine
