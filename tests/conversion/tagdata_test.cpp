// The tag's full data in EditDane: the EM4100 frame, the 1-Wire ROM with its CRC and the NXP UID with its check
// bytes, built from the code and read back into it.
#include "conversion/codeformats.h"

#include "codetexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace codarvine {
namespace {

// ---- EM4100 frames ------------------------------------------------------------------------------------------------

// One tag in both frame forms, worked out by hand: read back, each gives the code again.
struct Em4100Row {
    std::int32_t chipType;
    const char* code;
    const char* frame;
};
constexpr Em4100Row kEm4100Tags[] = {
    {1, "0012345678", "FF80032992A63E30"},
    {11, "0012345678", "0060CAA4323E8600"},
};

TEST(Em4100Frame, BuiltFromTheCode) {
    std::vector<Em4100Row> rows(std::begin(kEm4100Tags), std::end(kEm4100Tags));
    // Only the last 10 digits of a code text go into the frame.
    rows.push_back({1, "xxxxxxxxxxxxxxxxxxxxxx0012345678", "FF80032992A63E30"});
    // An unknown first digit makes its row and every column parity bit unknown.
    rows.push_back({1, "x012345678", "FFxx032992A63Exx"});
    for (const Em4100Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "chip type " << row.chipType << ", " << row.code);
        EXPECT_EQ(Em4100FrameFromCode(row.chipType, row.code), row.frame);
    }
}

TEST(Em4100Frame, ReadBackToTheCode) {
    for (const Em4100Row& row : kEm4100Tags) {
        SCOPED_TRACE(::testing::Message() << "chip type " << row.chipType << ", " << row.frame);
        EXPECT_EQ(CodeFromEm4100Frame(row.chipType, row.frame), row.code);
        // Through EditDane: a whole frame needs no completing.
        const CodeFromDataResult fromData = CodeFromData(row.chipType, row.frame);
        EXPECT_EQ(fromData.code, row.code);
        EXPECT_FALSE(fromData.completedData.has_value());
    }
    // Parity and stop bits are not checked: the recalculation writes a fresh frame afterwards.
    EXPECT_EQ(CodeFromEm4100Frame(1, "FF80032992A63E31"), "0012345678");

    // A short frame is completed with unknown bits; only the rows it fully covers give digits.
    const CodeFromDataResult shortFrame = CodeFromData(1, "FF800329");
    EXPECT_EQ(shortFrame.code, "0012" + Xs(6));
    EXPECT_EQ(shortFrame.completedData, "FF800329" + Xs(8));
}

TEST(Em4100Frame, BuiltThenReadBackGivesTheCode) {
    std::mt19937 rng(4100);
    for (std::int32_t chipType : {1, 11}) {
        for (int i = 0; i < 300; ++i) {
            const std::string code = RandomCodeText(rng, 10, false);
            SCOPED_TRACE(::testing::Message() << "chip type " << chipType << ", " << code);
            ASSERT_EQ(CodeFromEm4100Frame(chipType, Em4100FrameFromCode(chipType, code)), code);
        }
    }
}

// ---- Data read back into the code ---------------------------------------------------------------------------------

TEST(CodeFromData, TakesTheCodeDigitsOfEachGroup) {
    struct Row {
        std::int32_t chipType;
        const char* data;
        const char* code;
    };
    constexpr const char* kData = "0123456789ABCDEF0123456789ABCDEF";
    const Row rows[] = {
        {2, kData, "01234567"},
        {2, "0123", "0123"},
        {3, kData, "0123456789ABCD"},
        {13, "01123456789ABC3D", "01123456789ABC"},
        {10, kData, "0123456789ABCDEF"},
        // The two check bytes are skipped, not verified.
        {9, "041234AA56789ABC08", "04123456789ABC"},
        {9, "0412340056789ABC00", "04123456789ABC"},
        {9, "", ""},
        {1, "", ""},
        {29, kData, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "chip type " << row.chipType << ", " << row.data);
        EXPECT_EQ(CodeFromData(row.chipType, row.data).code, row.code);
    }
}

TEST(CodeFromData, DataBuiltFromACodeReadsBackToThatCode) {
    std::mt19937 rng(7);
    struct Group {
        std::int32_t chipType;
        std::size_t codeDigits;
    };
    for (const Group group :
         {Group{1, 10}, Group{11, 10}, Group{2, 8}, Group{3, 14}, Group{9, 14}, Group{10, 16}, Group{13, 14}}) {
        for (int i = 0; i < 100; ++i) {
            const std::string code = RandomCodeText(rng, group.codeDigits, false);
            SCOPED_TRACE(::testing::Message() << "chip type " << group.chipType << ", " << code);
            const std::optional<std::string> data = DataFromCode(group.chipType, Xs(32 - code.size()) + code);
            ASSERT_TRUE(data.has_value());
            ASSERT_EQ(CodeFromData(group.chipType, *data).code, code);
        }
    }
}

// ---- Check bytes --------------------------------------------------------------------------------------------------

TEST(OneWireCrc8, MatchesTheCatalogueCheckValue) {
    const std::string check = "123456789";
    std::vector<std::uint8_t> bytes(check.begin(), check.end());
    EXPECT_EQ(OneWireCrc8(bytes.data(), bytes.size()), 0xA1);
    EXPECT_EQ(OneWireCrc8(bytes.data(), 0), 0x00);
}

TEST(OneWireData, AppendsTheCrcOfTheRom) {
    struct Row {
        const char* code;
        const char* data;
    };
    const Row rows[] = {
        {"01123456789ABC", "01123456789ABC3D"},
        {"021CB801000000", "021CB801000000A2"},
        {"xxxxxxxxxxxxxxxxxx021CB801000000", "021CB801000000A2"},
        {"01123456789ABx", "01123456789ABxxx"},
        {"", "xx"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(OneWireDataFromCode(row.code), row.data);
    }
}

// A ROM with its own CRC appended checks to zero, as a 1-Wire master verifies it.
TEST(OneWireData, RomWithItsCrcChecksToZero) {
    std::mt19937 rng(1990);
    for (int i = 0; i < 200; ++i) {
        const std::string code = RandomCodeText(rng, 14, false);
        const std::string data = OneWireDataFromCode(code);
        SCOPED_TRACE(data);
        ASSERT_EQ(data.size(), 16U);
        std::vector<std::uint8_t> rom;
        for (std::size_t k = 0; k < 16; k += 2) {
            rom.push_back(static_cast<std::uint8_t>(std::stoul(data.substr(k, 2), nullptr, 16)));
        }
        ASSERT_EQ(OneWireCrc8(rom.data(), rom.size()), 0x00);
    }
}

TEST(NxpData, InsertsBothCheckBytesOfTheUid) {
    struct Row {
        const char* code;
        const char* data;
    };
    const Row rows[] = {
        {"04123456789ABC", "041234AA56789ABC08"},
        {"04E15C2A6F3A80", "04E15C312A6F3A80FF"},
        {"xxxxxxxxxxxxxxxxxx04123456789ABC", "041234AA56789ABC08"},
        {"0412x456789ABC", "0412x4xx56789ABC08"},
        {"04123456789ABx", "041234AA56789ABxxx"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(NxpDataFromCode(row.code), row.data);
    }
}

} // namespace
} // namespace codarvine
