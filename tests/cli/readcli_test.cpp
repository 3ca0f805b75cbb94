// codarvine-read without readers: its options, the rows a read card becomes (the converter's columns and forms with
// the reader and the time in front), the standard --standard forces, and repeats of the program's own reader.
#include "cli/readcli.h"

#include "catalogue.h"
#include "cli/convertcli.h"
#include "cli/rowfile.h"
#include "outputs/cardrows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace codarvine {
namespace {

using test::Catalogue;

TEST(ReadCommandLine, OptionsAndMistakes) {
    const ReadOptions plain = ParseReadCommandLine({}, Catalogue());
    EXPECT_EQ(plain.command, ReadOptions::Command::Read);
    EXPECT_EQ(plain.format, OutputFormat::Text);
    EXPECT_EQ(plain.count, 0);
    EXPECT_FALSE(plain.forcedEntry);

    const ReadOptions full =
        ParseReadCommandLine({"--format", "csv", "--count=10", "--standard", "mifare 4b 4kb"}, Catalogue());
    ASSERT_EQ(full.command, ReadOptions::Command::Read) << full.error;
    EXPECT_EQ(full.format, OutputFormat::Csv);
    EXPECT_EQ(full.count, 10);
    EXPECT_EQ(full.forcedEntry, 3);

    EXPECT_EQ(ParseReadCommandLine({"--help"}, Catalogue()).command, ReadOptions::Command::Help);
    EXPECT_EQ(ParseReadCommandLine({"--version"}, Catalogue()).command, ReadOptions::Command::Version);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--count", "0"},
                                                                                      {"--count", "-3"},
                                                                                      {"--count", "3x"},
                                                                                      {"--count"},
                                                                                      {"--format", "xml"},
                                                                                      {"--standard", "Mifare 9B"},
                                                                                      {"cards.csv"},
                                                                                      {"--chip", "2"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ReadOptions o = ParseReadCommandLine(args, Catalogue());
        EXPECT_EQ(o.command, ReadOptions::Command::UsageError);
        EXPECT_FALSE(o.error.empty());
    }
}

// --timeout in whole seconds or to the millisecond, --output a file, --list-readers a command of its own.
TEST(ReadCommandLine, TimeoutOutputAndListReaders) {
    struct Row {
        std::string timeout;
        std::int64_t ms; // 0: a usage error
    };
    const Row rows[] = {
        {"30", 30000},
        {"2.5", 2500},
        {"0.25", 250},
        {"0.001", 1},
        {"007", 7000},
        {"1000000000", 1000000000000},
        {"0", 0},
        {"0.000", 0},
        {"-1", 0},
        {"1.2345", 0},
        {"1.", 0},
        {".5", 0},
        {"1,5", 0},
        {"2s", 0},
        {"", 0},
        {"1000000001", 0},
        {"99999999999999999999", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("--timeout \"" + row.timeout + "\"");
        const ReadOptions o = ParseReadCommandLine({"--timeout", row.timeout}, Catalogue());
        if (row.ms == 0) {
            EXPECT_EQ(o.command, ReadOptions::Command::UsageError);
            EXPECT_NE(o.error.find("--timeout"), std::string::npos) << o.error;
        } else {
            ASSERT_EQ(o.command, ReadOptions::Command::Read) << o.error;
            EXPECT_EQ(o.timeoutMs, row.ms);
        }
    }
    EXPECT_EQ(ParseReadCommandLine({}, Catalogue()).timeoutMs, 0);

    const ReadOptions output = ParseReadCommandLine({"--output", "cards.csv", "--format=csv"}, Catalogue());
    ASSERT_EQ(output.command, ReadOptions::Command::Read) << output.error;
    EXPECT_EQ(output.outputFile, "cards.csv");
    EXPECT_EQ(ParseReadCommandLine({"--output="}, Catalogue()).command, ReadOptions::Command::UsageError);
    EXPECT_EQ(ParseReadCommandLine({"--output"}, Catalogue()).command, ReadOptions::Command::UsageError);

    EXPECT_EQ(ParseReadCommandLine({"--list-readers"}, Catalogue()).command, ReadOptions::Command::ListReaders);
    EXPECT_EQ(ParseReadCommandLine({"--list-readers=yes"}, Catalogue()).command, ReadOptions::Command::UsageError);
}

// The file a list of cards grows in: whether it is new, whether it ends inside a line, and rows appended after what
// it held.
class RowFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("codarvine-rowfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string path(const char* name) const { return (m_folder / name).string(); }
    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::filesystem::path m_folder;
};

TEST_F(RowFileTest, NewFileThenAppendedOnTheNextRun) {
    const std::string cards = path("cards.csv");
    {
        RowFile file;
        ASSERT_EQ(file.open(cards), std::nullopt);
        EXPECT_TRUE(file.wasEmpty());
        EXPECT_FALSE(file.endsInsideLine());
        EXPECT_EQ(file.append("h\r\n"), std::nullopt);
        EXPECT_EQ(file.append("a\r\n"), std::nullopt);
        EXPECT_EQ(contents(cards), "h\r\na\r\n") << "each row is in the file as soon as it is appended";
    }
    RowFile again;
    ASSERT_EQ(again.open(cards), std::nullopt);
    EXPECT_FALSE(again.wasEmpty());
    EXPECT_FALSE(again.endsInsideLine());
    EXPECT_EQ(again.append("b\r\n"), std::nullopt);
    EXPECT_EQ(contents(cards), "h\r\na\r\nb\r\n");
}

TEST_F(RowFileTest, WhatTheFileHeldDecidesHeaderAndLineStart) {
    struct Row {
        const char* held;
        bool empty;
        bool insideLine;
    };
    const Row rows[] = {{"", true, false},
                        {"h\r\n", false, false},
                        {"h\n", false, false},
                        {"h\r\nhand", false, true},
                        {"h\r", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::string(row.held)));
        const std::string held = path("held.csv");
        std::ofstream(held, std::ios::binary | std::ios::trunc) << row.held;
        RowFile file;
        ASSERT_EQ(file.open(held), std::nullopt);
        EXPECT_EQ(file.wasEmpty(), row.empty);
        EXPECT_EQ(file.endsInsideLine(), row.insideLine);
    }
}

TEST_F(RowFileTest, AFileThatCannotBeOpenedSaysWhy) {
    RowFile folder;
    EXPECT_NE(folder.open(m_folder.string()), std::nullopt);
    RowFile missing;
    EXPECT_NE(missing.open(path("no-such-folder/cards.csv")), std::nullopt);
}

// A read card's row holds the same field texts as the converter gives for its code typed into EditHex under the
// standard the card selected, behind the reader and the time, and that standard's name last.
TEST(CardRows, CsvRowsAreTheConvertersColumnsBehindReaderAndTimeAndTheStandardLast) {
    CardRows rows(Catalogue(), OutputFormat::Csv);
    Converter converter(Catalogue(), 1, FieldId::EditHex, OutputFormat::Csv); // "Mifare 4B"
    std::string header = converter.header();
    const auto withoutLineEnd = [](const std::string& line) { return line.substr(0, line.size() - 2); };
    EXPECT_EQ(rows.header(), "reader,time" + withoutLineEnd(header.substr(header.find(",Dane"))) + ",standard\r\n");

    std::string row;
    ASSERT_TRUE(rows.append(row, "ACS ACR122U, slot 0", "2026-12-16T09:00:00+01:00", 2, {0x04, 0xA1, 0xB2, 0xC3}));
    std::string converted;
    converter.convert("04A1B2C3", converted);
    EXPECT_EQ(row, "\"ACS ACR122U, slot 0\",2026-12-16T09:00:00+01:00" +
                       withoutLineEnd(converted.substr(converted.find(",true,") + 5)) + ",Mifare 4B\r\n");

    // Standards whose readings give the same fields are told apart by the last column alone.
    struct Case {
        std::int32_t chipType;
        const char* standard;
    };
    const Case cases[] = {{2, ",Mifare 4B\r\n"}, {26, ",Mifare 4B 4KB\r\n"}};
    std::string fieldsOfFirst;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chipType);
        std::string one;
        ASSERT_TRUE(rows.append(one, "R", "T", c.chipType, {0x0A, 0x0B, 0x0C, 0x0D}));
        ASSERT_GE(one.size(), std::string_view(c.standard).size());
        EXPECT_EQ(one.substr(one.size() - std::string_view(c.standard).size()), c.standard);
        if (c.chipType == 26) {
            EXPECT_EQ(one.substr(0, one.rfind(',')), fieldsOfFirst) << "the same fields as the Mifare 4B";
        }
        fieldsOfFirst = one.substr(0, one.rfind(','));
    }

    // An 8-byte chip of the Zorva Reader goes into EditDane, as the window takes it.
    row.clear();
    ASSERT_TRUE(rows.append(row, "Zorva Reader", "t", 1, {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, 0x30}));
    EXPECT_EQ(row.substr(0, 32), "Zorva Reader,t,FF80032992A63E30,");
    EXPECT_FALSE(rows.append(row, "Zorva Reader", "t", 29, {1, 2, 3, 4})); // no standard lists 29
}

TEST(CardRows, TextAndJsonRecords) {
    CardRows text(Catalogue(), OutputFormat::Text);
    std::string out;
    ASSERT_TRUE(text.append(out, "R1", "T1", 6, {0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    ASSERT_TRUE(text.append(out, "R2", "T2", 2, {0x04, 0xA1, 0xB2, 0xC3}));
    EXPECT_EQ(out.rfind("Reader: R1\nTime: T1\nStandard/chip: Mifare Ultralight 7B 48B\n", 0), 0u) << out;
    EXPECT_NE(out.find("\n\nReader: R2\nTime: T2\nStandard/chip: Mifare 4B\n"), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\n');

    CardRows json(Catalogue(), OutputFormat::Json);
    EXPECT_EQ(json.header(), "");
    out.clear();
    ASSERT_TRUE(json.append(out, "R\"1", "T1", 26, {0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_EQ(out.rfind("{\"reader\":\"R\\\"1\",\"time\":\"T1\",\"standard\":\"Mifare 4B 4KB\",\"chipType\":26,"
                        "\"fields\":{\"Dane\":",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find("\"Hex\":{\"text\":\"0A0B0C0D\""), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST(ReadStandard, ForcedOnlyWhereTheUidFits) {
    struct Row {
        int entry;
        std::size_t uidLength;
        std::optional<std::int32_t> chipType;
    };
    const Row rows[] = {
        {3, 4, 26},
        {3, 7, std::nullopt}, // "Mifare 4B 4KB"
        {10, 7, 6},
        {10, 4, std::nullopt}, // "Mifare Ultralight 7B 48B"
        {2, 7, 3},
        {28, 4, 32}, // "Mifare 7B", "Topaz512"
        {0, 4, std::nullopt},
        {29, 7, std::nullopt}, // EM4100 and "8B" hold no UID
        {-1, 4, std::nullopt},
        {43, 4, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "entry " << row.entry << ", " << row.uidLength << " bytes");
        EXPECT_EQ(ForcedChipType(Catalogue(), row.entry, row.uidLength), row.chipType);
    }
}

TEST(ReadRepeats, TheSameCodeFromTheSameReaderWithinTwoSecondsOfTheLastOffer) {
    RepeatFilter filter;
    const std::vector<std::uint8_t> a{1, 2, 3, 4};
    const std::vector<std::uint8_t> b{5, 6, 7, 8};
    EXPECT_FALSE(filter.isRepeat("Zorva Reader", a, 0));
    EXPECT_TRUE(filter.isRepeat("Zorva Reader", a, 500));
    EXPECT_TRUE(filter.isRepeat("Zorva Reader", a, 2400)); // each offer extends the window
    EXPECT_FALSE(filter.isRepeat("Zorva Reader", a, 4400));
    EXPECT_FALSE(filter.isRepeat("Zorva Reader", b, 4500));
    EXPECT_FALSE(filter.isRepeat("Zorva Reader", a, 4600)); // another card in between
    EXPECT_FALSE(filter.isRepeat("Other", a, 4700));
}

} // namespace
} // namespace codarvine
