// codarvine-read without readers: its options, the rows a read card becomes (the converter's columns and forms with
// the reader and the time in front) and the file they are appended to.
#include "cli/readcli.h"

#include "cardscsvtexts.h"
#include "catalogue.h"
#include "cli/convertcli.h"
#include "cli/rowfile.h"
#include "outputs/cardrows.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace codarvine {
namespace {

using test::Catalogue;

// Results are checked through the returned ReadOptions alone: a mistake comes back as the
// UsageError command with a text in error, so a caller has to look at command before using the
// other members.
TEST(ReadCommandLine, OptionsAndMistakes) {
    // An empty argument list is a valid command, not a mistake: it reads with text output and no
    // forced standard.
    const ReadOptions plain = ParseReadCommandLine({}, Catalogue());
    EXPECT_EQ(plain.command, ReadOptions::Command::Read);
    EXPECT_EQ(plain.format, OutputFormat::Text);
    EXPECT_EQ(plain.count, 0);
    EXPECT_FALSE(plain.forcedEntry);

    // Both spellings of an option are mixed here, the value as the next argument and the value
    // after an equals sign. The standard's name is given in lower case and still has to match
    // "Mifare 4B 4KB".
    const ReadOptions full =
        ParseReadCommandLine({"--format", "csv", "--count=10", "--standard", "mifare 4b 4kb"}, Catalogue());
    ASSERT_EQ(full.command, ReadOptions::Command::Read) << full.error;
    EXPECT_EQ(full.format, OutputFormat::Csv);
    EXPECT_EQ(full.count, 10);
    // The entry is an index from 0, so the fourth standard of the list is 3.
    EXPECT_EQ(full.forcedEntry, 3);

    EXPECT_EQ(ParseReadCommandLine({"--help"}, Catalogue()).command, ReadOptions::Command::Help);
    EXPECT_EQ(ParseReadCommandLine({"--version"}, Catalogue()).command, ReadOptions::Command::Version);
    // Each list holds one mistake. A count of 0 is refused although 0 is what count holds without
    // the option, so a 0 in the result can only mean that no count was given. "3x" checks that the
    // whole value has to be a number, not just its start.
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
    // At most three decimals are taken, and a point needs digits on both sides. The greatest time
    // is 1000000000 s, which is 10^12 ms and needs the 64-bit field; one second more is refused.
    // The value of twenty nines does not fit in 64 bits and must be refused, not wrapped into a
    // valid time.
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
        // The value is an argument of its own, so "-1" and the empty text also have to be judged
        // as values of --timeout.
        const ReadOptions o = ParseReadCommandLine({"--timeout", row.timeout}, Catalogue());
        // 0 can mark the refused rows because a time of zero is itself refused, also when written
        // as "0.000".
        if (row.ms == 0) {
            EXPECT_EQ(o.command, ReadOptions::Command::UsageError);
            EXPECT_NE(o.error.find("--timeout"), std::string::npos) << o.error;
        } else {
            ASSERT_EQ(o.command, ReadOptions::Command::Read) << o.error;
            EXPECT_EQ(o.timeoutMs, row.ms);
        }
    }
    // Without the option the time is 0, a value that --timeout can't produce.
    EXPECT_EQ(ParseReadCommandLine({}, Catalogue()).timeoutMs, 0);

    const ReadOptions output = ParseReadCommandLine({"--output", "cards.csv", "--format=csv"}, Catalogue());
    ASSERT_EQ(output.command, ReadOptions::Command::Read) << output.error;
    EXPECT_EQ(output.outputFile, "cards.csv");
    // An empty value after the equals sign is the same mistake as no value at all.
    EXPECT_EQ(ParseReadCommandLine({"--output="}, Catalogue()).command, ReadOptions::Command::UsageError);
    EXPECT_EQ(ParseReadCommandLine({"--output"}, Catalogue()).command, ReadOptions::Command::UsageError);

    EXPECT_EQ(ParseReadCommandLine({"--list-readers"}, Catalogue()).command, ReadOptions::Command::ListReaders);
    // The option is a plain switch, so giving it a value is an error and the value is not ignored.
    EXPECT_EQ(ParseReadCommandLine({"--list-readers=yes"}, Catalogue()).command, ReadOptions::Command::UsageError);
}

// --serial-125khz names the module's port; without a port it is a usage error.
TEST(ReadCommandLine, Serial125kHzTakesThePort) {
    struct Row {
        std::vector<std::string> args;
        std::string port; // empty: a usage error
    };
    // The port is kept as typed: "ttyACM1" gets no folder in front. The last row puts the option
    // at the end behind a valid one, where no argument is left to be its value.
    const Row rows[] = {
        {{"--serial-125khz", "/dev/ttyUSB0"}, "/dev/ttyUSB0"},
        {{"--serial-125khz=ttyACM1", "--count=2"}, "ttyACM1"},
        {{"--serial-125khz"}, ""},
        {{"--serial-125khz="}, ""},
        {{"--count=2", "--serial-125khz"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.front());
        const ReadOptions o = ParseReadCommandLine(row.args, Catalogue());
        if (row.port.empty()) {
            EXPECT_EQ(o.command, ReadOptions::Command::UsageError);
            EXPECT_NE(o.error.find("--serial-125khz"), std::string::npos) << o.error;
        } else {
            ASSERT_EQ(o.command, ReadOptions::Command::Read) << o.error;
            EXPECT_EQ(o.serial125kHzPort, row.port);
        }
    }
    EXPECT_EQ(ParseReadCommandLine({}, Catalogue()).serial125kHzPort, "");
}

// The file a list of cards grows in over several runs: the header once, a torn last line ended before the first
// row, and rows of the columns of the file's own header; a file of other columns takes none.
class RowOutputTest : public test::TempFolderTest {};

using test::kMifareFields;
constexpr std::string_view kHeader = test::kCardsHeader;
constexpr std::string_view kStandardHeader = test::kCardsStandardHeader;
constexpr std::string_view kOlderHeader = test::kCardsOlderHeader;

TEST_F(RowOutputTest, RowsFitTheHeaderOfTheFileTheyGoInto) {
    EXPECT_EQ(CardRows(Catalogue(), OutputFormat::Csv).header(), kHeader);
    EXPECT_EQ(CardRows(Catalogue(), OutputFormat::Csv, CardColumns::WithTheStandard).header(), kStandardHeader);
    EXPECT_EQ(CardRows(Catalogue(), OutputFormat::Csv, CardColumns::BeforeTheStandard).header(), kOlderHeader);
    // The fields shared by the three sets of columns. Rows under the older header end here, the
    // standard's header adds the name, and today's header adds the name and the frames.
    const std::string row = "R,T," + std::string(kMifareFields);
    const std::string todays = row + ",Mifare 4B," + std::string(test::kMifareFrames) + "\r\n";
    struct Case {
        const char* name;
        std::string held;
        std::string after; // empty: refused, the file as it was
    };
    const std::string header(kHeader);
    const std::string previous(kStandardHeader);
    const std::string older(kOlderHeader);
    // A torn row is kept as it is and only gets its line ending, so "R,T,04" stays as a short line
    // and the new row starts on the next one. A header must match as a whole: one that starts with
    // known columns and goes on with others is refused, and so is one cut off in the middle.
    const Case cases[] = {
        {"new", "", header + todays},
        {"today's columns", header, header + todays},
        {"the previous version's columns", previous + row + ",Mifare 4B\r\n",
         previous + row + ",Mifare 4B\r\n" + row + ",Mifare 4B\r\n"},
        {"the previous version's, torn", previous + "R,T,04", previous + "R,T,04\r\n" + row + ",Mifare 4B\r\n"},
        {"an earlier version's columns", older + row + "\r\n", older + row + "\r\n" + row + "\r\n"},
        {"an earlier version's, torn", older + "R,T,04", older + "R,T,04\r\n" + row + "\r\n"},
        {"today's, torn", header + "R,T,04", header + "R,T,04\r\n" + todays},
        {"a later version's columns", previous.substr(0, previous.size() - 2) + ",W26,W34,later\r\n", ""},
        {"other columns", "reader,time,Dane,Hex\r\nold,row\r\n", ""},
        {"no header", "0012345678\r\n", ""},
        {"a torn header", "reader,time,Da", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("cards.csv");
        // Binary mode keeps each CR LF as written, and trunc drops what the case before left. The
        // temporary stream closes at the end of the statement, so the text is in the file before
        // open looks at it. The case "new" is therefore an existing file of 0 bytes.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.held;
        RowOutput output;
        const std::optional<std::string> why = output.open(file, OutputFormat::Csv, Catalogue());
        if (c.after.empty()) {
            EXPECT_NE(why, std::nullopt);
            // A refused file must keep its bytes, so open may not write anything before it has
            // accepted the header.
            EXPECT_EQ(contents(file), c.held);
            continue;
        }
        // The message reads *why only when the assertion fails, which is when it holds a reason.
        ASSERT_EQ(why, std::nullopt) << *why;
        // The rows can be set up only after open, because the columns come from the header that
        // open found in the file.
        CardRows rows(Catalogue(), OutputFormat::Csv, output.columns());
        // The header is handed over in every case, yet the expected contents hold it once: begin
        // must leave it out when the file already has one.
        ASSERT_EQ(output.begin(rows.header()), std::nullopt);
        std::string out;
        ASSERT_TRUE(rows.append(out, "R", "T", 2, {0x04, 0xA1, 0xB2, 0xC3}));
        ASSERT_EQ(output.write(out), std::nullopt);
        // The file is read while output still exists, so the row must have arrived without waiting
        // for the destructor.
        EXPECT_EQ(contents(file), c.after);
    }
}

TEST_F(RowOutputTest, AFileThatCannotBeOpenedSaysWhy) {
    RowOutput folder;
    // The path names an existing folder, which can't be opened as a file.
    EXPECT_NE(folder.open(m_folder.string(), OutputFormat::Csv, Catalogue()), std::nullopt);
    RowOutput missing;
    EXPECT_NE(missing.open(path("no-such-folder/cards.csv"), OutputFormat::Csv, Catalogue()), std::nullopt);
}

// A read card's row holds the same field texts as the converter gives for its code typed into EditHex under the
// standard the card selected, behind the reader and the time, then that standard's name and the same frames.
TEST(CardRows, CsvRowsAreTheConvertersColumnsBehindReaderAndTimeAndTheStandardLast) {
    CardRows rows(Catalogue(), OutputFormat::Csv);
    Converter converter(Catalogue(), 1, FieldId::EditHex, OutputFormat::Csv); // "Mifare 4B"
    std::string header = converter.header();
    const std::string frames = ",W26,W34\r\n";
    ASSERT_EQ(header.substr(header.size() - frames.size()), frames);
    // The 20 characters are ",1436586,009436587" with its CR LF: 1 + 7 + 1 + 9 + 2. The length
    // fits the converted line below, whose ending is checked before the cut is used.
    const auto withoutFrames = [](const std::string& line) { return line.substr(0, line.size() - 20); };
    // The converter's columns in front of Dane are dropped, and the standard goes in between its
    // last field and the frames.
    EXPECT_EQ(rows.header(), "reader,time" +
                                 header.substr(header.find(",Dane"), header.find(frames) - header.find(",Dane")) +
                                 ",standard" + frames);

    std::string row;
    // The reader's name holds a comma, so its field has to come out in quotes.
    ASSERT_TRUE(rows.append(row, "ACS ACR122U, slot 0", "2026-12-16T09:00:00+01:00", 2, {0x04, 0xA1, 0xB2, 0xC3}));
    std::string converted;
    converter.convert("04A1B2C3", converted);
    // The frames follow from the code with an even parity bit over the first half in front and an
    // odd one over the second half behind. A1B2C3h gets 0 and 0, giving 1436586h; 04A1B2C3h gets 0
    // and 1, giving 9436587h, shown with nine digits.
    EXPECT_EQ(converted.substr(converted.size() - 20), ",1436586,009436587\r\n");
    // Adding 5 stops at the last comma of ",true,", so the converter's part brings its own
    // separator after the time.
    EXPECT_EQ(row, "\"ACS ACR122U, slot 0\",2026-12-16T09:00:00+01:00" +
                       withoutFrames(converted.substr(converted.find(",true,") + 5)) +
                       ",Mifare 4B,1436586,009436587\r\n");

    // Standards whose readings give the same fields are told apart by the standard's column alone.
    struct Case {
        std::int32_t chipType;
        const char* standard;
    };
    const Case cases[] = {{2, ",Mifare 4B,216181A,21416181A\r\n"}, {26, ",Mifare 4B 4KB,216181A,21416181A\r\n"}};
    std::string fieldsOfFirst;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chipType);
        std::string one;
        ASSERT_TRUE(rows.append(one, "R", "T", c.chipType, {0x0A, 0x0B, 0x0C, 0x0D}));
        const std::size_t ending = std::string_view(c.standard).size();
        // Guards the unsigned subtraction below, which would wrap for a row shorter than its
        // ending.
        ASSERT_GE(one.size(), ending);
        EXPECT_EQ(one.substr(one.size() - ending), c.standard);
        // Relies on the order of the cases: type 2 has run before and left its fields to compare
        // with.
        if (c.chipType == 26) {
            EXPECT_EQ(one.substr(0, one.size() - ending), fieldsOfFirst) << "the same fields as the Mifare 4B";
        }
        fieldsOfFirst = one.substr(0, one.size() - ending);
    }

    // An 8-byte chip of the Zorva Reader goes into EditDane, as the window takes it.
    row.clear();
    // Eight bytes are the whole EM4100 frame, not the 5-byte code. This one is the frame of the
    // code 0012345678: nine 1 bits, ten digits each with a parity bit, four column parities and a
    // closing 0. append adds to the string, hence the clear before it.
    ASSERT_TRUE(rows.append(row, "Zorva Reader", "t", 1, {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, 0x30}));
    EXPECT_EQ(row.substr(0, 32), "Zorva Reader,t,FF80032992A63E30,");
    EXPECT_FALSE(rows.append(row, "Zorva Reader", "t", 29, {1, 2, 3, 4})); // no standard lists 29
}

TEST(CardRows, TextAndJsonRecords) {
    CardRows text(Catalogue(), OutputFormat::Text);
    std::string out;
    ASSERT_TRUE(text.append(out, "R1", "T1", 6, {0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    ASSERT_TRUE(text.append(out, "R2", "T2", 2, {0x04, 0xA1, 0xB2, 0xC3}));
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(out.rfind("Reader: R1\nTime: T1\nStandard/chip: Mifare Ultralight 7B 48B\n", 0), 0u) << out;
    EXPECT_NE(out.find("\n\nReader: R2\nTime: T2\nStandard/chip: Mifare 4B\n"), std::string::npos) << out;
    // The last two lines are 32 characters each, with the values aligned at the right.
    EXPECT_EQ(out.substr(out.size() - 64), "      W26:              1436586\n"
                                           "      W34:            009436587\n");

    CardRows json(Catalogue(), OutputFormat::Json);
    EXPECT_EQ(json.header(), "");
    out.clear();
    // The quote in the reader's name must be escaped, or the record would not be valid JSON.
    ASSERT_TRUE(json.append(out, "R\"1", "T1", 26, {0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_EQ(out.rfind("{\"reader\":\"R\\\"1\",\"time\":\"T1\",\"standard\":\"Mifare 4B 4KB\",\"chipType\":26,"
                        "\"fields\":{\"Dane\":",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find("\"Hex\":{\"text\":\"0A0B0C0D\""), std::string::npos);
    // The two closing braces end the last field and the fields object, so the frames stand beside
    // fields and not inside it.
    EXPECT_EQ(out.substr(out.size() - 38), "}},\"W26\":\"216181A\",\"W34\":\"21416181A\"}\n");
    // One record is exactly one line, which lets a file of them be read line by line.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

} // namespace
} // namespace codarvine
