// codarvine-convert given tag dumps with -i: a Flipper Zero or Proxmark3 file converts the one tag it holds under the
// standard it names, a damaged one is an error naming its line, and every other file is still a list of values.
#include "convertprogram.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace codarvine::test {
namespace {

// The samples are shared by the tests below, which write them to disk or pipe them in. Their line
// order is part of the expectations: error tests name line numbers, and the piped case counts this
// text's four lines. Adding or moving a line here means changing those numbers too.
const std::string kEm4100Rfid = "Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\nData: 01 23 45 67 89\n";
// The three data bytes hold the printed pair: 7B is facility 123 and 11D7 is card 4567. The
// expected Hex puts 0200 in front of them, giving 02007B11D7.
const std::string kH10301Rfid = "Filetype: Flipper RFID key\nVersion: 1\nKey type: H10301\nData: 7B 11 D7\n";
const std::string kNtag215Nfc = "Filetype: Flipper NFC device\nVersion: 4\nDevice type: NTAG/Ultralight\n"
                                "UID: 04 A7 8B 62 C2 1B 90\nATQA: 00 44\nSAK: 00\nNTAG/Ultralight type: NTAG215\n";
// Rom Data is the fourth line, which the damage tests rely on. Its last byte, 3D, is the CRC-8
// over the seven before it, so a converted dump shows only 01A2B3C4D5E6F7 as its Hex.
const std::string kDs1990Ibtn =
    "Filetype: Flipper iButton key\nVersion: 2\nProtocol: DS1990\nRom Data: 01 A2 B3 C4 D5 E6 F7 3D\n";
const std::string kMifareJson = "{\n  \"Created\": \"proxmark3\",\n  \"FileType\": \"mfc v2\",\n  \"Card\": {\n"
                                "    \"UID\": \"23AD7C86\",\n    \"SAK\": \"08\"\n  }\n}\n";
// Recognized as a dump but expected to be refused, with the message pointing at Card.CSN. That key
// must stay on the fifth line of the text.
const std::string kIclassJson = "{\n  \"Created\": \"proxmark3\",\n  \"FileType\": \"iclass\",\n  \"Card\": {\n"
                                "    \"CSN\": \"9655A400F8FF12E0\"\n  }\n}\n";

const std::string kFields = "Dane,Hex,HexR,6H8D,6H8DR,8H8D,8H8DR,8H10D,8H10DR,9H10D,9H10DR,10H7D,10H7DR,10H13D,10H13DR,"
                            "12H15D,12H15DR,14H17D,14H17DR,16H20D,16H20DR,WEG24A,WEG24AR,WEG32A,WEG32AR";

// Each test's files in a folder of its own, written as the tools save them.
class ConvertDump : public TempFolderTest {
protected:
    std::string file(const char* name, const std::string& text) const {
        std::string where = path(name);
        // Binary mode keeps each \n and \r\n as given on every platform. The unnamed stream is
        // destroyed at the end of this statement, which flushes and closes the file before the
        // program under test opens it.
        std::ofstream(where, std::ios::binary) << text;
        return where;
    }
};

// No standard is passed on the command line, so the one in each row must come from the file. Each
// case lists fragments instead of the whole line, which leaves fields outside them free to change
// without breaking the test.
TEST_F(ConvertDump, ATagDumpGivesTheRowOfItsTagUnderTheStandardItNames) {
    const std::string em4100 = file("em4100.rfid", kEm4100Rfid);
    const std::string ntag = file("ntag215.nfc", kNtag215Nfc);
    const std::string ds1990 = file("ds1990.ibtn", kDs1990Ibtn);
    const std::string mifare = file("mifare.json", kMifareJson);
    const std::string h10301 = file("h10301.rfid", kH10301Rfid);
    struct Case {
        std::string file;
        std::vector<std::string> has; // parts of the one JSON line
    };
    const std::vector<Case> cases = {
        {em4100,
         {"\"standard\":\"Unique 125 kHz (EM4100)\",\"chipType\":1,\"from\":\"Dane\"",
          "\"Dane\":{\"text\":\"FF80653254C7C642\"", "\"Hex\":{\"text\":\"0123456789\""}},
        {ntag,
         {"\"standard\":\"NTAG215 7B 504B\",\"chipType\":39,\"from\":\"Hex\"", "\"Hex\":{\"text\":\"04A78B62C21B90\""}},
        {ds1990, {"\"chipType\":13,\"from\":\"Dane\"", "\"Hex\":{\"text\":\"01A2B3C4D5E6F7\""}},
        {mifare, {"\"standard\":\"Mifare 4B\",\"chipType\":2,\"from\":\"Hex\"", "\"Hex\":{\"text\":\"23AD7C86\""}},
        // Facility 123, card 4567, as the pair printed on the card.
        {h10301,
         {"\"standard\":\"Unique 125 kHz (EM4100)\",\"chipType\":1,\"from\":\"WEG24A\"",
          "\"WEG24A\":{\"text\":\"123,04567\"", "\"Hex\":{\"text\":\"02007B11D7\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ProgramRun r = RunConvert({"-f", "json", "-i", c.file});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // One newline in the output means one object for the whole file, although the dump has
        // several lines of text.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        // A search with rfind limited to position 0 is a test for a prefix. The path is compared
        // as plain text, so the temporary folder's name must hold no character that JSON would
        // escape.
        EXPECT_EQ(r.out.rfind("{\"input\":\"" + c.file + "\",\"ok\":true,", 0), 0U) << r.out;
        for (const std::string& part : c.has) {
            EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
        }
    }
}

// The dump and the typed value go through separate runs whose text reports must match byte for
// byte. This ties the two ways in together without spelling out the report. For the H10301 tag the
// pair 123,4567 has to be typed as WEG24A, since that is the field its dump is converted from.
TEST_F(ConvertDump, ADumpShowsWhatItsCodeTypedIntoTheWindowShows) {
    const std::string em4100 = file("em4100.rfid", kEm4100Rfid);
    const std::string h10301 = file("h10301.rfid", kH10301Rfid);
    struct Case {
        std::string file;
        std::vector<std::string> typed; // the same tag given as a value
    };
    const std::vector<Case> cases = {
        {em4100, {"0123456789"}},
        {h10301, {"--from", "WEG24A", "123,4567"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ProgramRun dump = RunConvert({"-i", c.file});
        const ProgramRun typed = RunConvert(c.typed);
        EXPECT_EQ(dump.status, 0);
        // This stops the test where the other checks go on, because a report from a failed run is
        // nothing to compare with.
        ASSERT_EQ(typed.status, 0);
        EXPECT_EQ(dump.out, typed.out);
        EXPECT_EQ(dump.err, "");
    }
}

// One dump among the inputs adds the standard column to all rows, the plain list's included. The
// list comes first, so the header already has to carry the column before the first dump's row is
// written.
TEST_F(ConvertDump, CsvRowsEndWithTheirStandardWhenADumpIsAmongTheInputs) {
    const std::string em4100 = file("em4100.rfid", kEm4100Rfid);
    const std::string ntag = file("ntag215.nfc", kNtag215Nfc);
    const std::string list = file("list.txt", "0012345678\n");
    const ProgramRun r = RunConvert({"-f", "csv", "-i", list, "-i", em4100, "-i", ntag});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> rows = {
        "input,ok," + kFields + ",standard\r\n",
        "0012345678,true,FF80032992A63E30,0012345678,",
        em4100 + ",true,FF80653254C7C642,0123456789,",
        ntag + ",true,",
    };
    // Walks the output row by row: at is the start of the current row, only the beginning of the
    // row is compared, and the next \r\n leads to the following one.
    std::size_t at = 0;
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        EXPECT_EQ(r.out.compare(at, row.size(), row), 0) << r.out;
        at = r.out.find("\r\n", at);
        // Without this stop, adding 2 to npos would wrap around to 1 and the next comparison would
        // start inside the header.
        ASSERT_NE(at, std::string::npos);
        at += 2;
    }
    EXPECT_EQ(at, r.out.size()) << "the header and a row for each input";
    // The text before the path is the end of the list's row, so this shows that a typed value
    // names its standard as well.
    EXPECT_NE(r.out.find(",Unique 125 kHz (EM4100)\r\n" + em4100), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",04A78B62C21B90,"), std::string::npos) << r.out;
    // The NTAG file is the last input, so its standard followed by the line end must close the
    // output.
    const std::string last = ",NTAG215 7B 504B\r\n";
    EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last) << r.out;
}

// The spreadsheet's columns lead every row, though the dump is written first. Its header line,
// skipped as a value, supplies the names, and the dump's row leaves both columns empty, hence the
// two commas before its path. The dump itself loses nothing to --skip-lines or --column.
TEST_F(ConvertDump, ADumpBeforeASpreadsheetsLinesLeavesTheirColumnsInTheCsvRows) {
    const std::string em4100 = file("em4100.rfid", kEm4100Rfid);
    const std::string cards = file("cards.csv", "name,card\r\nJan,0012345678\r\n");
    const ProgramRun r = RunConvert({"-f", "csv", "--column", "2", "--skip-lines", "1", "-i", em4100, "-i", cards});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        r.out.rfind("name,card,input,ok," + kFields + ",standard\r\n,," + em4100 + ",true,FF80653254C7C642,0123456789,",
                    0),
        0U)
        << r.out;
    EXPECT_NE(r.out.find(",Unique 125 kHz (EM4100)\r\nJan,0012345678,0012345678,true,FF80032992A63E30,"),
              std::string::npos)
        << r.out;
    // Three lines: the header, the dump's row and Jan's row.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
}

TEST_F(ConvertDump, ADamagedOrUnconvertedDumpIsAnErrorNamingItsLineAndNoRow) {
    std::string changed = kDs1990Ibtn;
    changed.replace(changed.find("3D\n"), 2, "3E"); // one digit of the ROM: the CRC-8 no longer matches
    const std::string ds1990 = file("ds1990.ibtn", changed);
    const std::string iclass = file("iclass.json", kIclassJson);
    struct Case {
        std::string file;
        std::string err; // the start of standard error
    };
    const std::vector<Case> cases = {
        {ds1990, "codarvine-convert: " + ds1990 + ": Flipper iButton file, line 4 (Rom Data): "},
        {iclass, "codarvine-convert: " + iclass + ": Proxmark3 dump, line 5 (Card.CSN): "},
    };
    // Each failure is checked in two output formats, because nothing may reach standard output in
    // either: a script reading it must not see a partial result. The message is a single line, and
    // only its start up to the field name is fixed here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        for (const char* format : {"text", "json"}) {
            const ProgramRun r = RunConvert({"-f", format, "-i", c.file});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.rfind(c.err, 0), 0U) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

// The same text is given as a file and through a pipe, and the outputs must be equal. The line
// starting with # counts as a value like the others, which makes three rows and the header. With
// no dump among the inputs, the header has no standard column.
TEST_F(ConvertDump, AFileThatIsNoDumpIsStillReadAsLines) {
    const std::string lines = "0012345678\n# not a comment to the converter\n04A1B2C3\n";
    const std::string list = file("list.txt", lines);
    const ProgramRun fromFile = RunConvert({"-f", "csv", "-i", list});
    const ProgramRun fromInput = RunConvert({"-f", "csv"}, lines);
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.out, fromInput.out);
    EXPECT_EQ(std::count(fromFile.out.begin(), fromFile.out.end(), '\n'), 4) << "the header and a row a line";
    EXPECT_EQ(fromFile.out.rfind("input,ok," + kFields + "\r\n", 0), 0U) << fromFile.out;

    // A file too large to be a dump is a list of values whatever its first line says.
    const std::string large =
        file("large.rfid", "Filetype: Flipper RFID key\n" + std::string(std::size_t{1} << 20, '\n'));
    const ProgramRun r = RunConvert({"--strict", "-i", large});
    EXPECT_EQ(r.status, 1);
    // The newlines that fill the file add no reports of their own, so the count stays at that of
    // the first line.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 17) << "the report of one value";
    EXPECT_EQ(
        r.err.rfind("codarvine-convert: " + large + ": line 1: error: \"Filetype: Flipper RFID key\" as Hex: ", 0), 0U)
        << r.err;
}

// A dump given as standard input from a file (codarvine-convert < key.rfid) is taken as with -i; a list of values
// given so is read as lines from its first one. A pipe is never read ahead, so a dump through one is lines.
TEST_F(ConvertDump, ADumpRedirectedToStandardInputIsTakenAsWithInput) {
    const std::string em4100 = file("em4100.rfid", kEm4100Rfid);
    const ProgramRun dump = RunConvertFromFile({"-f", "json"}, em4100);
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.err, "");
    EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 1) << dump.out;
    // With no path to show, the row names its input as a dash, while error messages further down
    // say "standard input".
    EXPECT_EQ(dump.out.rfind("{\"input\":\"-\",\"ok\":true,\"standard\":\"Unique 125 kHz (EM4100)\",", 0), 0U)
        << dump.out;
    EXPECT_NE(dump.out.find("\"Hex\":{\"text\":\"0123456789\""), std::string::npos) << dump.out;
    // Naming standard input explicitly must give the same bytes as leaving the inputs out.
    EXPECT_EQ(RunConvertFromFile({"-f", "json", "-i", "-"}, em4100).out, dump.out);

    const std::string lines = "0012345678\n04A1B2C3\n";
    const ProgramRun list = RunConvertFromFile({"-f", "csv"}, file("list.txt", lines));
    EXPECT_EQ(list.status, 0);
    // Telling a dump from a list means looking at the start of the file first. The output has to
    // match that of the same lines through a pipe, where no such look is taken.
    EXPECT_EQ(list.out, RunConvert({"-f", "csv"}, lines).out) << "the first line is not lost";

    std::string changed = kDs1990Ibtn;
    changed.replace(changed.find("3D\n"), 2, "3E");
    const ProgramRun damaged = RunConvertFromFile({"-f", "json"}, file("ds1990.ibtn", changed));
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out, "");
    EXPECT_EQ(damaged.err.rfind("codarvine-convert: standard input: Flipper iButton file, line 4 (Rom Data): ", 0), 0U)
        << damaged.err;

    // The same text that gave one row from a file gives four here, one for each of its lines, and
    // the header lacks the standard column.
    const ProgramRun piped = RunConvert({"-f", "csv"}, kEm4100Rfid);
    EXPECT_EQ(piped.out.rfind("input,ok," + kFields + "\r\n", 0), 0U) << piped.out;
    EXPECT_EQ(std::count(piped.out.begin(), piped.out.end(), '\n'), 5) << "the header and a row for each line";
}

// One run mixes a dump and a value under --chip 2. The dump keeps EM4100, chip type 1, while the
// value from standard input becomes Mifare 4B. The ignored choice is reported as a note on
// standard error and does not change the exit status, so that text is compared whole.
TEST_F(ConvertDump, TheChosenStandardAppliesToValuesOnlyAndADumpSaysSo) {
    const std::string em4100 = file("em4100.rfid", kEm4100Rfid);
    const ProgramRun r = RunConvert({"-f", "json", "--chip", "2", "-i", em4100, "-i", "-"}, "12345678\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    EXPECT_NE(r.out.find("\"standard\":\"Unique 125 kHz (EM4100)\",\"chipType\":1,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n{\"input\":\"12345678\",\"ok\":true,\"standard\":\"Mifare 4B\","), std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "codarvine-convert: " + em4100 +
                         ": note: a tag dump is converted under the standard it names; the chosen standard and field "
                         "apply to values only\n");
}

} // namespace
} // namespace codarvine::test
