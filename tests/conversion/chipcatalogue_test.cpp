// The built-in chip standards and what choosing one does to the fields: the code and data lengths, the kept code
// shown under the new rules, and the description shown as the list's hint.
#include "conversion/chipcatalogue.h"

#include "chiptypes/chipgroups.h"
#include "conversion/standardselection.h"
#include "conversion/typing.h"
#include "windowfixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace codarvine {
namespace {

using ChipCatalogueTest = WindowTest;
using StandardSelection = WindowTest;

// Samples the list at chosen positions. The order matters beyond the display, because standards
// are selected by their index in this list.
TEST(ChipCatalogue, ListsTheStandardsInDisplayOrder) {
    const ChipCatalogue catalogue = BuildChipCatalogue();
    // An assertion, not an expectation: the rows below index the list without a check of their
    // own.
    ASSERT_EQ(catalogue.size(), 43U);
    struct Row {
        int position; // as counted in the list, from 1
        const char* name;
        std::vector<std::int32_t> chipTypes;
    };
    // Positions 32 and 33 have the same name and differ only in the chip type, so a name alone
    // does not identify an entry. Where an entry lists several types their order counts too, since
    // the first is the one applied on selection.
    const Row rows[] = {
        {1, "Unique 125 kHz (EM4100)", {1}},
        {2, "Mifare 4B", {2}},
        {4, "Mifare 4B 4KB", {26}},
        {7, "Mifare Plus 4B 2KB", {4}},
        {13, "Mifare Ultralight Nano 7B 40B", {50, 51}},
        {16, "Mifare DESFire 7B 2/4/8KB", {8}},
        {21, "NTAG213 7B 144B", {36, 37, 38}},
        {29, "Topaz512", {32}},
        {30, "8B", {10}},
        {31, "SGwin", {11}},
        {32, "Dallas 8B", {12}},
        {33, "Dallas 8B", {13}},
        {35, "Dallas 8B 128B", {15, 24}},
        {42, "Dallas 8B 8k(OTP)", {22}},
        {43, "Dallas 8B 2B TEMP", {23}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "position " << row.position);
        const tPozycjaKarta& entry = catalogue[static_cast<std::size_t>(row.position - 1)];
        EXPECT_EQ(entry.Name, row.name);
        EXPECT_EQ(entry.ChipTypes, row.chipTypes);
    }
}

TEST(ChipCatalogue, DescriptionsAreLinesJoinedByCrLf) {
    const ChipCatalogue catalogue = BuildChipCatalogue();
    ASSERT_EQ(catalogue.size(), 43U);
    struct Row {
        int position;
        const char* description;
    };
    // The samples run from a single line (30) to five lines (37). They show that a line which does
    // not apply to a standard is left out, not shown empty.
    const Row rows[] = {
        {1, "Technologia: Zbliżeniowy 125kHz\r\n"
            "Rozmiar kodu: 8B\r\n"
            "Rozmiar pamieci użytkownika: -"},
        {2, "Symbol: MF1S503x\r\n"
            "Technologia: Zbliżeniowy 13,56MHz\r\n"
            "Rozmiar kodu: 4B\r\n"
            "Rozmiar pamieci użytkownika: 1KB"},
        {30, "Rozmiar kodu: 8B"},
        {32, "Technologia: Dotykowy\r\n"
             "Rozmiar kodu: 8B"},
        {37, "Symbol: DS1994\r\n"
             "Technologia: Dotykowy\r\n"
             "Rozmiar kodu: 8B\r\n"
             "Rozmiar pamieci użytkownika: 512B\r\n"
             "Posiada wbudowany zegar RTC"},
        {43, "Symbol: DS1920\r\n"
             "Technologia: Dotykowy\r\n"
             "Rozmiar kodu: 8B\r\n"
             "Rozmiar pamieci użytkownika: 2B\r\n"
             "Posiada wbudowany termometr"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "position " << row.position);
        EXPECT_EQ(DescriptionText(catalogue[static_cast<std::size_t>(row.position - 1)].Description), row.description);
    }
    // No entry's hint ends in an empty line or uses a bare line feed.
    for (const tPozycjaKarta& entry : catalogue) {
        SCOPED_TRACE(entry.Name);
        const std::string d = DescriptionText(entry.Description);
        // Must hold before the two checks of the last character, as back on an empty string is
        // undefined.
        ASSERT_FALSE(d.empty());
        EXPECT_NE(d.back(), '\n');
        EXPECT_NE(d.back(), '\r');
        for (std::size_t i = 0; i < d.size(); ++i) {
            if (d[i] == '\n') {
                // The test of i comes first, so a line feed at the very start is reported without
                // reading in front of the string.
                EXPECT_TRUE(i > 0 && d[i - 1] == '\r') << "bare line feed at " << i;
            }
        }
    }
}

// Each number the reader reports selects exactly one standard; 29, 48 and 49 select none.
TEST(ChipCatalogue, EveryReportedChipTypeBelongsToOneEntry) {
    const ChipCatalogue catalogue = BuildChipCatalogue();
    // The range goes past both ends of the listed numbers, 1 to 55, so that -1, 0, 56 and 57 are
    // seen to find nothing.
    for (std::int32_t chipType = -1; chipType <= 57; ++chipType) {
        SCOPED_TRACE(::testing::Message() << "chip type " << chipType);
        int entries = 0;
        for (const tPozycjaKarta& entry : catalogue) {
            for (std::int32_t listed : entry.ChipTypes) {
                // Counts every listing, not every entry: a number repeated inside one entry gives
                // 2 and fails just as one shared by two entries does.
                entries += listed == chipType ? 1 : 0;
            }
        }
        const bool listed = chipType >= 1 && chipType <= 55 && chipType != 29 && chipType != 48 && chipType != 49;
        EXPECT_EQ(entries, listed ? 1 : 0);
        // A negative index stands for not found; the lookup has to agree with the count made by
        // hand.
        EXPECT_EQ(FindEntryByChipType(catalogue, chipType) >= 0, listed);
    }
}

TEST(ChipCatalogue, LookupFindsTheEntryOfEveryNumberItLists) {
    const ChipCatalogue catalogue = BuildChipCatalogue();
    struct Row {
        std::int32_t chipType;
        int index; // item of the list, from 0
    };
    // Indexes are one less than the positions used above. 50 and 51 both lead to 12, and 24 is
    // found although it is the second number of its entry.
    const Row rows[] = {{1, 0}, {51, 12}, {50, 12}, {37, 20}, {38, 20}, {24, 34}, {25, 35}, {55, 14}, {23, 42}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "chip type " << row.chipType);
        EXPECT_EQ(FindEntryByChipType(catalogue, row.chipType), row.index);
    }
    // Case is ignored but the whole name has to match: "Mifare 4B 4KB" starts with the same text
    // and is not taken.
    EXPECT_EQ(FindEntryByName(catalogue, "mifare 4b"), 1);
    // Two entries have this name and the first wins, index 31. The second can be reached by its
    // index or its chip type, 13.
    EXPECT_EQ(FindEntryByName(catalogue, "Dallas 8B"), 31);
    // The start of a name is not enough, though several entries begin with it.
    EXPECT_EQ(FindEntryByName(catalogue, "Dallas"), -1);
}

// Checks the state the fixture hands to each test here: the first standard is already applied,
// before any call of SelectStandard in the test itself.
TEST_F(StandardSelection, StartUpShowsTheFirstStandardAndEmptyFields) {
    EXPECT_EQ(model.standardIndex, 0);
    EXPECT_EQ(model.FChipType, 1);
    // Lengths count hex digits: 10 are the 5 bytes of an EM4100 code, and 16 are the 8 bytes of
    // its frame.
    EXPECT_EQ(model[FieldId::EditHex].maxLength, 10);
    EXPECT_EQ(model[FieldId::EditHexR].maxLength, 10);
    EXPECT_EQ(model[FieldId::EditDane].maxLength, 16);
    for (const FieldInfo& info : AllFields()) {
        SCOPED_TRACE(std::string(info.componentName));
        EXPECT_EQ(Text(info.id), "");
        EXPECT_EQ(model[info.id].colour, FieldColour::Default);
    }
    EXPECT_FALSE(model.saveEnabled);
    EXPECT_EQ(DescriptionText(model.standardHint), "Technologia: Zbliżeniowy 125kHz\r\n"
                                                   "Rozmiar kodu: 8B\r\n"
                                                   "Rozmiar pamieci użytkownika: -");
    EXPECT_TRUE(model.standardShowsHint);
    EXPECT_FALSE(model.FKeyboardMode);
    EXPECT_EQ(model.FKeyboardSource, std::nullopt);
}

// All rows run on one model, so each selection starts from the lengths of the row before. The last
// row returns to the first standard to show that nothing of the others stays behind.
TEST_F(StandardSelection, ChoosingAnEntryAppliesItsFirstChipTypeAndLengths) {
    struct Row {
        int index;
        std::int32_t chipType;
        int codeLength;
        int dataLength;
    };
    // Code lengths of 8, 10, 14 and 16 digits are 4, 5, 7 and 8 bytes. The Dallas rows have two
    // more digits of data than of code, for the check byte at the end.
    const Row rows[] = {
        {1, 2, 8, 32},    // Mifare 4B
        {2, 3, 14, 32},   // Mifare 7B
        {12, 50, 14, 32}, // Mifare Ultralight Nano: 51 only serves the reader's lookup
        {16, 9, 14, 32},  // NTAG 7B
        {20, 36, 14, 32}, // NTAG213
        {28, 32, 8, 32},  // Topaz512
        {29, 10, 16, 16}, // 8B
        {30, 11, 10, 16}, // SGwin
        {31, 12, 14, 16}, // Dallas 8B
        {32, 13, 14, 16}, // Dallas 8B
        {34, 15, 14, 16}, // Dallas 8B 128B
        {0, 1, 10, 16},   // back to EM4100
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "item " << row.index);
        SelectStandard(model, catalogue, row.index);
        EXPECT_EQ(model.standardIndex, row.index);
        EXPECT_EQ(model.FChipType, row.chipType);
        EXPECT_EQ(model[FieldId::EditHex].maxLength, row.codeLength);
        EXPECT_EQ(model[FieldId::EditHexR].maxLength, row.codeLength);
        EXPECT_EQ(model[FieldId::EditDane].maxLength, row.dataLength);
        EXPECT_EQ(DescriptionText(model.standardHint),
                  DescriptionText(catalogue[static_cast<std::size_t>(row.index)].Description));
        // The flag must be down again when SelectStandard returns, whichever entry was chosen.
        EXPECT_FALSE(model.FRecalculating);
    }
}

TEST_F(StandardSelection, ReaderReportingTheSecondNumberOfAnEntryAppliesTheFirst) {
    // The reader's number is turned into an index first, and the selection then takes the first
    // number of that entry. So 51 goes to index 12 and comes out as 50, and the number reported is
    // not kept in the model.
    const int index = FindEntryByChipType(catalogue, 51);
    ASSERT_EQ(index, 12);
    SelectStandard(model, catalogue, index);
    EXPECT_EQ(model.FChipType, 50);
    EXPECT_EQ(catalogue[12].Name, "Mifare Ultralight Nano 7B 40B");
}

TEST_F(StandardSelection, PositionWithALongerDescriptionShowsAllItsLines) {
    SelectStandard(model, catalogue, 36);
    const std::string hint = DescriptionText(model.standardHint);
    std::size_t lines = 1;
    // Each step goes on 2 characters further, past the CR LF just found. Four separators make five
    // lines, as counting starts at 1.
    for (std::size_t at = hint.find("\r\n"); at != std::string::npos; at = hint.find("\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_EQ(lines, 5U);
    EXPECT_TRUE(hint.ends_with("\r\nPosiada wbudowany zegar RTC"));
    EXPECT_TRUE(model.standardShowsHint);
}

TEST_F(StandardSelection, NoSelectionOnlyForgetsTheReadersRawData) {
    Choose("Mifare 4B");
    // The two indexes next to the valid range of 0 to 42.
    for (int invalid : {-1, 43}) {
        SCOPED_TRACE(invalid);
        // Raised again in each pass, because the selection before has cleared it. The chip type,
        // the lengths and the hint must still be those of Mifare 4B afterwards.
        model.FRawReaderData = true;
        SelectStandard(model, catalogue, invalid);
        EXPECT_FALSE(model.FRawReaderData);
        EXPECT_EQ(model.FChipType, 2);
        EXPECT_EQ(model[FieldId::EditHex].maxLength, 8);
        EXPECT_EQ(DescriptionText(model.standardHint), DescriptionText(catalogue[1].Description));
    }
}

TEST_F(StandardSelection, ChipTypeOutsideEveryGroupKeepsTheLengths) {
    Choose("Mifare 7B");
    // Called directly with a number that no entry lists, which SelectStandard could not pass on.
    // The number is stored, while the field lengths stay at the 14 and 32 of Mifare 7B because no
    // group supplies others.
    ApplyStandard(model, 29);
    EXPECT_EQ(model.FChipType, 29);
    EXPECT_EQ(model[FieldId::EditHex].maxLength, 14);
    EXPECT_EQ(model[FieldId::EditDane].maxLength, 32);
}

// The kept code text is longer than any chip's code, so a shorter standard and back again loses nothing.
TEST_F(StandardSelection, SwitchingStandardsShowsTheRightEndOfTheKeptCode) {
    Choose("Mifare 7B");
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0123456789ABCD"));

    Choose("Mifare 4B");
    // Only the last 8 of the 14 digits fit. The reversed field swaps the bytes of this visible
    // part, not of the whole kept code.
    EXPECT_EQ(Text(FieldId::EditHex), "6789ABCD");
    EXPECT_EQ(Text(FieldId::EditHexR), "CDAB8967");
    EXPECT_EQ(Text(FieldId::Edit8H10D), "1737075661"); // 6789ABCDh
    EXPECT_EQ(Text(FieldId::EditDane), "6789ABCD" + Xs(24));

    Choose("Mifare 7B");
    // The digits 012345, hidden under the shorter standard, are back, so the choice in between
    // changed what was shown and not the code kept.
    EXPECT_EQ(Text(FieldId::EditHex), "0123456789ABCD");
    EXPECT_EQ(Text(FieldId::EditHexR), "CDAB8967452301");
    EXPECT_EQ(Text(FieldId::EditDane), "0123456789ABCD" + Xs(18));
}

TEST_F(StandardSelection, LongerStandardShowsUnknownDigitsInFrontOfAShorterCode) {
    Choose("Mifare 4B");
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "6789ABCD"));
    Choose("Mifare 7B");
    EXPECT_EQ(Text(FieldId::EditHex), Xs(6) + "6789ABCD");
    // The three unknown bytes stand in front of the code and so move behind it when the bytes are
    // reversed.
    EXPECT_EQ(Text(FieldId::EditHexR), "CDAB8967" + Xs(6));
    // The kept text is 32 digits long whatever the standard: 24 unknown ones and the 8 typed.
    EXPECT_EQ(model.FCodeHex, Xs(24) + "6789ABCD");
}

// EditDane of another standard must never be read as an EM4100 frame: both EM4100 standards start from an
// empty data field and fill it only from the code.
TEST_F(StandardSelection, Em4100StandardsStartFromAnEmptyDataField) {
    // The second pass starts from the first EM4100 standard, so the Dallas standard is chosen anew
    // to fill the data field again. Its 16 digits are exactly as long as a frame, which is why the
    // length can't tell the two apart.
    for (const char* em4100 : {"Unique 125 kHz (EM4100)", "SGwin"}) {
        SCOPED_TRACE(em4100);
        Choose("Dallas 8B 64B"); // no code yet: EditDane shows 16 unknown digits
        ASSERT_EQ(Text(FieldId::EditDane), Xs(16));
        Choose(em4100);
        EXPECT_EQ(Text(FieldId::EditDane), "");
        EXPECT_FALSE(model.saveEnabled);
    }
    // With a code the frame is built from it.
    Choose("Mifare 4B");
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "12345678"));
    Choose("Unique 125 kHz (EM4100)");
    EXPECT_EQ(Text(FieldId::EditHex), "xx12345678");
    // The two unknown leading digits with their parity bits fill bits 9 to 18 of the frame, which
    // touch its third to fifth hex digit. The column parities depend on them as well, so the last
    // two digits are unknown. The rest equals the frame of 0012345678, FF80032992A63E30.
    EXPECT_EQ(Text(FieldId::EditDane), "FFxxx32992A63Exx");
}

} // namespace
} // namespace codarvine
