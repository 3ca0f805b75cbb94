// A tag read by the reader: its standard chosen, its bytes written where they belong, every field recalculated.
#include "conversion/readerintake.h"

#include "conversion/typing.h"
#include "windowfixture.h"

#include <string>
#include <vector>

namespace codarvine {
namespace {

class ReaderIntake : public WindowTest {};

TEST_F(ReaderIntake, CodeBytesGoToTheirFieldUnderTheReportedStandard) {
    struct Row {
        std::int32_t chipType;
        std::vector<std::uint8_t> bytes;
        const char* standard;
        std::int32_t applied;
        const char* hex;
        const char* dane;
        bool raw;
    };
    const Row rows[] = {
        {2, {0x04, 0xA1, 0xB2, 0xC3}, "Mifare 4B", 2, "04A1B2C3", "04A1B2C3xxxxxxxxxxxxxxxxxxxxxxxx", false},
        {51,
         {0x04, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC},
         "Mifare Ultralight Nano 7B 40B",
         50,
         "04123456789ABC",
         "041234AA56789ABC08xxxxxxxxxxxxxx",
         false},
        // The reader's 1-Wire data stays as read, even where its CRC byte is not the one the code gives.
        {13,
         {0x01, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7, 0x08},
         "Dallas 8B",
         13,
         "01A2B3C4D5E6F7",
         "01A2B3C4D5E6F708",
         true},
        {1,
         {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, 0x30},
         "Unique 125 kHz (EM4100)",
         1,
         "0012345678",
         "FF80032992A63E30",
         true},
        {3,
         {0xA1, 0xB2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         "Mifare 7B",
         3,
         "A1B2FFFFFFFFFF",
         "A1B2FFFFFFFFFFxxxxxxxxxxxxxxxxxx",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.standard);
        FieldModel fresh;
        StartUp(fresh, catalogue);
        ASSERT_TRUE(TakeInReaderTag(fresh, catalogue, row.chipType, row.bytes));
        EXPECT_EQ(catalogue[static_cast<std::size_t>(fresh.standardIndex)].Name, row.standard);
        EXPECT_EQ(fresh.FChipType, row.applied);
        EXPECT_EQ(fresh.text(FieldId::EditHex), row.hex);
        EXPECT_EQ(fresh.text(FieldId::EditDane), row.dane);
        EXPECT_EQ(fresh.FRawReaderData, row.raw);
        EXPECT_TRUE(fresh.FFillingFromReader) << "until the keyboard source has been typed";
        EXPECT_TRUE(fresh.saveEnabled) << "a read tag can be saved, its raw data too";
        EXPECT_FALSE(fresh.text(FieldId::EditHexR).empty());
        EndReaderIntake(fresh);
        EXPECT_FALSE(fresh.FFillingFromReader);
    }
}

TEST_F(ReaderIntake, UnknownChipTypeChangesNothing) {
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
    const FieldModel before = model;
    for (std::int32_t chipType : {0, 29, 48, 49, 56}) {
        EXPECT_FALSE(TakeInReaderTag(model, catalogue, chipType, {1, 2, 3, 4}));
    }
    EXPECT_EQ(model.text(FieldId::EditHex), before.text(FieldId::EditHex));
    EXPECT_EQ(model.standardIndex, before.standardIndex);
    EXPECT_FALSE(model.FFillingFromReader);
}

TEST_F(ReaderIntake, ReadingDoesNotMarkTheResultsStale) {
    // The writes of a read pass through the change rule; they must not disable saving as a hand edit does.
    ASSERT_TRUE(TakeInReaderTag(model, catalogue, 2, {0x12, 0x34, 0x56, 0x78}));
    EXPECT_TRUE(model.saveEnabled);
    EXPECT_EQ(model.text(FieldId::Edit8H10D), "0305419896");
    EndReaderIntake(model);

    // A key typed afterwards is the user's: the reader's raw data no longer stands.
    ASSERT_TRUE(TakeInReaderTag(model, catalogue, 1, {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, 0x30}));
    EndReaderIntake(model);
    EXPECT_TRUE(model.FRawReaderData);
    TypeKey(model, FieldId::Edit8H10D, '1');
    EXPECT_FALSE(model.FRawReaderData);
}

// The window's intake is one call: the steps come in their order, the keyboard source typed while the fields are
// still filling from the reader, the beep after that has ended.
TEST_F(ReaderIntake, OneCallTakesTheStepsInOrder) {
    std::vector<std::string> steps;
    const ReaderIntakeSteps record{
        [&] { steps.push_back("show " + model.text(FieldId::EditHex)); },
        [&] { steps.push_back(model.FFillingFromReader ? "type while filling" : "type after filling"); },
        [&] { steps.push_back(model.FFillingFromReader ? "beep while filling" : "beep"); },
    };
    ASSERT_TRUE(RunReaderIntake(model, catalogue, 2, {0x04, 0xA1, 0xB2, 0xC3}, record));
    EXPECT_EQ(steps, (std::vector<std::string>{"show 04A1B2C3", "type while filling", "beep"}));
    EXPECT_EQ(catalogue[static_cast<std::size_t>(model.standardIndex)].Name, "Mifare 4B");
    EXPECT_FALSE(model.FFillingFromReader);

    // A tag no standard takes: no step at all, nothing changed.
    steps.clear();
    const FieldModel before = model;
    EXPECT_FALSE(RunReaderIntake(model, catalogue, 29, {1, 2, 3, 4}, record));
    EXPECT_FALSE(RunReaderIntake(model, catalogue, 2, {1, 2, 3}, record));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(model.text(FieldId::EditHex), before.text(FieldId::EditHex));
    EXPECT_EQ(model.standardIndex, before.standardIndex);

    // Steps may be left out.
    EXPECT_TRUE(RunReaderIntake(model, catalogue, 3, {0xA1, 0xB2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {}));
    EXPECT_EQ(model.text(FieldId::EditHex), "A1B2FFFFFFFFFF");
    EXPECT_FALSE(model.FFillingFromReader);
}

} // namespace
} // namespace codarvine
