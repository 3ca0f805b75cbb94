// codarvine-convert run as a user runs it: arguments, standard input, output streams and exit status, and each
// change the field rules make to a value told with its line.
#include "convertprogram.h"
#include "version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace codarvine::test {
namespace {

TEST(ConvertProgram, TextFormatIsTheReportBodyWithValuesSeparatedByOneEmptyLine) {
    const ProgramRun r = RunConvert({"0012345678", "0012345678"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kWorkedExample + "\n" + kWorkedExample);
    EXPECT_EQ(r.err, "");
}

TEST(ConvertProgram, StandardInputLinesWithCrLfAndBlankLines) {
    const ProgramRun r =
        RunConvert({"--format", "csv", "--from", "8h10d"}, "12345678\r\n\r\n   \n4294967295\n00000000001");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string header = "input,ok,Dane,Hex,HexR,6H8D,6H8DR,8H8D,8H8DR,8H10D,8H10DR,9H10D,9H10DR,10H7D,10H7DR,"
                               "10H13D,10H13DR,12H15D,12H15DR,14H17D,14H17DR,16H20D,16H20DR,WEG24A,WEG24AR,WEG32A,"
                               "WEG32AR,W26,W34\r\n";
    ASSERT_EQ(r.out.substr(0, header.size()), header);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << "header and three values; blank lines skipped";
    EXPECT_NE(r.out.find("\r\n12345678,true,"), std::string::npos);
    EXPECT_NE(r.out.find("\r\n4294967295,true,"), std::string::npos);
    // The 11th digit does not fit the 10-digit box, as in the window.
    EXPECT_NE(r.out.find("\r\n00000000001,true,"), std::string::npos);
    EXPECT_NE(r.out.find(",0200BC614E,4E61BC0002,"), std::string::npos);
}

// Raw Wiegand frames given with --from W26 / W34: a good frame gives the code a typed facility,card pair gives (the
// EM4100's leading 02 digits included) and ends its row with the same frame; a frame that is not whole or has a wrong
// parity bit is an error naming what is wrong, and its row holds no number.
TEST(ConvertProgram, RawWiegandFramesAreCheckedAndConverted) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string rowEnd; // the end of the csv row
        std::string err;
    };
    const std::string empty(25, ',');
    const std::vector<Case> cases = {
        // Facility 123, card 4567: 1 01111011 0001000111010111 0.
        {{"--from", "W26", "2F623AE"}, 0, ",\"00123,04567\",\"04475,00002\",2F623AE,000F623AF\r\n", ""},
        {{"--from", "w26", "0b1 01111011 0001000111010111 0"}, 0, ",2F623AE,000F623AF\r\n", ""},
        {{"--from", "W34", "000F623AF"}, 0, ",02007B11D7,D7117B0002,", ""},
        // Facility 0 card 1, and every data bit set: both parities at either value.
        {{"--from", "W26", "0000002"}, 0, ",\"00000,00001\",\"00000,00002\",0000002,000000002\r\n", ""},
        {{"--from", "W34", "1FFFFFFFF"}, 0, ",\"65535,65535\",\"65535,65282\",1FFFFFF,1FFFFFFFF\r\n", ""},
        {{"--from", "W26", "2F623AF"},
         1,
         ",false," + empty + ",\r\n",
         "codarvine-convert: cannot read \"2F623AF\" as W26: the trailing (odd) parity bit is wrong\n"},
        {{"--from", "W26", "0F623AE"},
         1,
         ",false," + empty + ",\r\n",
         "codarvine-convert: cannot read \"0F623AE\" as W26: the leading (even) parity bit is wrong\n"},
        {{"--from", "W26", "2F623A"},
         1,
         ",false,",
         "codarvine-convert: cannot read \"2F623A\" as W26: 6 hexadecimal digits: a W26 frame has 7 (leading zeros "
         "included), a digit may be missing\n"},
        {{"--from", "W26", "6F623AE"},
         1,
         ",false,",
         "codarvine-convert: cannot read \"6F623AE\" as W26: the value has "
         "more than 26 bits: not a W26 frame\n"},
        {{"--from", "W34", "2F623AE"},
         1,
         ",false,",
         "codarvine-convert: cannot read \"2F623AE\" as W34: 7 hexadecimal "
         "digits: a W34 frame has 9 (leading zeros included), a digit may "
         "be missing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"-f", "csv", "--no-header"});
        const ProgramRun r = RunConvert(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        const std::size_t at = r.out.find(c.rowEnd);
        ASSERT_NE(at, std::string::npos) << r.out;
        if (c.rowEnd.ends_with("\r\n")) {
            EXPECT_EQ(at + c.rowEnd.size(), r.out.size()) << r.out;
        }
    }
    // The JSON row says what the value was given as.
    const ProgramRun json = RunConvert({"-f", "json", "--from", "W34", "000F623AF"});
    EXPECT_NE(json.out.find(",\"from\":\"W34\","), std::string::npos) << json.out;
    EXPECT_EQ(json.out.substr(json.out.size() - 36), ",\"W26\":\"2F623AE\",\"W34\":\"000F623AF\"}\n");
    // --identify takes a good frame for what it is, a corrupted one for none.
    const ProgramRun frame = RunConvert({"--identify", "2F623AE", "-s", "1", "-f", "csv", "--no-header"});
    EXPECT_EQ(frame.out, "1,Unique 125 kHz (EM4100),1,W26,02007B11D7\r\n");
    const ProgramRun corrupted = RunConvert({"--identify", "2F623AF", "-s", "1", "--from", "W26"});
    EXPECT_EQ(corrupted.status, 1);
    EXPECT_EQ(corrupted.out, "");
}

TEST(ConvertProgram, ExitStatusTellsWhetherEveryValueWasRead) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--from", "6H8D", "99999999"},
         0,
         "codarvine-convert: value 1: warning: \"99999999\" as 6H8D: 99999999 is above the field's largest value "
         "16777215: clamped to 16777215\n"},
        {{"--from", "6H8D", "12", "abc", "34"}, 1, "codarvine-convert: cannot read \"abc\" as 6H8D\n"},
        {{"--from", "WEG24A", ","}, 0, ""},
        {{"--from", "hexr", ""}, 1, "codarvine-convert: cannot read \"\" as HexR\n"},
        {{"--chip", "48", "1"}, 2, ""},
        {{"--from", "Panel8H8D", "1"}, 2, ""},
        {{"--format"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProgramRun r = RunConvert(c.args);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 2) {
            EXPECT_EQ(r.err.rfind("codarvine-convert: ", 0), 0U) << r.err;
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_EQ(r.err, c.err);
        }
    }
}

TEST(ConvertProgram, JsonLinePerValueShowsWhatTheWindowShows) {
    const ProgramRun r = RunConvert({"--standard", "mifare 4b", "--format", "json"}, "12345\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    EXPECT_EQ(
        r.out.rfind("{\"input\":\"12345\",\"ok\":true,\"standard\":\"Mifare 4B\",\"chipType\":2,\"from\":\"Hex\","
                    "\"fields\":{\"Dane\":{\"text\":\"12345xxxxxxxxxxxxxxxxxxxxxxxxxxx\",\"hint\":\"\"},"
                    "\"Hex\":{\"text\":\"12345xxx\",\"hint\":\"\"},\"HexR\":{\"text\":\"xx5x3412\",\"hint\":\"\"},",
                    0),
        0U)
        << r.out;
    EXPECT_NE(r.out.find("\"WEG24AR\":{\"text\":\"xxx,13330\","), std::string::npos);
}

TEST(ConvertProgram, AnswersEachLineBeforeTheNextArrives) {
    Child child({"--format", "json"});
    child.write("0012345678\n");
    const std::string first = child.readLines(1);
    EXPECT_NE(first.find("\"FF80032992A63E30\""), std::string::npos) << "no answer while standard input stays open";
    child.write("7856341200\n");
    const std::string second = child.readLines(1);
    EXPECT_NE(second.find("\"input\":\"7856341200\""), std::string::npos);
    const ProgramRun r = child.finish();
    EXPECT_EQ(r.status, 0);
}

TEST(ConvertProgram, InformationCommands) {
    const ProgramRun version = RunConvert({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "codarvine-convert " CODARVINE_VERSION "\n");
    const ProgramRun list = RunConvert({"--list-standards"});
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 43);
    const ProgramRun help = RunConvert({"--help"});
    EXPECT_EQ(help.out.rfind("Usage: codarvine-convert", 0), 0U);
}

// A value changed by the field rules is told with its line, and is an error under --strict.
TEST(ConvertProgram, EveryChangeIsToldAndStrictMakesItAnError) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string outHas; // empty: no check
        std::string err;
    };
    const std::string w = "codarvine-convert: line 1: warning: ";
    const std::string e = "codarvine-convert: line 1: error: ";
    const std::vector<Case> cases = {
        // A clean value: no message, today's row.
        {{"-f", "csv"}, "0012345678\n", 0, "\r\n0012345678,true,FF80032992A63E30,0012345678,", ""},
        // A character dropped.
        {{"-f", "csv"},
         "0012345G78\n",
         0,
         "\r\n0012345G78,true,",
         w + "\"0012345G78\" as Hex: character \"G\" dropped; code digits unknown: 001234578x\n"},
        {{"-f", "csv", "--strict"},
         "0012345G78\n",
         1,
         "\r\n0012345G78,false,",
         e + "\"0012345G78\" as Hex: character \"G\" dropped; code digits unknown: 001234578x\n"},
        // Text cut at the field's length.
        {{"-f", "json"},
         "00123456789999\n",
         0,
         "{\"input\":\"00123456789999\",\"ok\":true,",
         w + "\"00123456789999\" as Hex: cut at the field's length of 10: \"9999\" left out\n"},
        {{"-f", "json", "--strict"},
         "00123456789999\n",
         1,
         "{\"input\":\"00123456789999\",\"ok\":false,",
         e + "\"00123456789999\" as Hex: cut at the field's length of 10: \"9999\" left out\n"},
        // A number clamped: decimal and Wiegand.
        {{"--from", "8H10D", "-f", "csv"},
         "9999999999\n",
         0,
         "\r\n9999999999,true,FF80BEF7BDEF7BC4,02FFFFFFFF,",
         w + "\"9999999999\" as 8H10D: 9999999999 is above the field's largest value 4294967295: clamped to "
             "4294967295\n"},
        {{"--from", "8H10D", "-f", "csv", "--strict"},
         "9999999999\n",
         1,
         "\r\n9999999999,false,",
         e + "\"9999999999\" as 8H10D: 9999999999 is above the field's largest value 4294967295: clamped to "
             "4294967295\n"},
        {{"--from", "WEG24A", "-f", "csv"},
         "300,12345\n",
         0,
         "\r\n\"300,12345\",true,",
         w + "\"300,12345\" as WEG24A: facility 300 is above 255: clamped to 255\n"},
        {{"--from", "WEG24A", "-f", "csv", "--strict"},
         "300,12345\n",
         1,
         "\r\n\"300,12345\",false,",
         e + "\"300,12345\" as WEG24A: facility 300 is above 255: clamped to 255\n"},
        // Code digits left unknown.
        {{"-f", "csv"}, "1234\n", 0, "\r\n1234,true,", w + "\"1234\" as Hex: code digits unknown: 1234xxxxxx\n"},
        {{"-f", "csv", "--strict"},
         "1234\n",
         1,
         "\r\n1234,false,",
         e + "\"1234\" as Hex: code digits unknown: 1234xxxxxx\n"},
        // Arguments are named by their place; an unreadable line by its line.
        {{"--from", "6H8D", "1", "123456789"},
         "",
         0,
         "",
         "codarvine-convert: value 2: warning: \"123456789\" as 6H8D: cut at the field's length of 8: \"9\" left "
         "out\n"},
        {{"--from", "6H8D", "--strict", "1", "99999999"},
         "",
         1,
         "",
         "codarvine-convert: value 2: error: \"99999999\" as 6H8D: 99999999 is above the field's largest value "
         "16777215: clamped to 16777215\n"},
        {{"--from", "6H8D"}, "12\n\nabc\n", 1, "", "codarvine-convert: line 3: cannot read \"abc\" as 6H8D\n"},
        // Spaces and tabs around a value, a byte order mark and 0x: the clean value's fields, no message.
        {{"--from", "WEG24A", "-f", "csv"},
         "\xEF\xBB\xBF 123,45678\t\r\n",
         0,
         "\r\n\" 123,45678\t\",true,FF80A003EF72B3BE,02007BB26E,",
         ""},
        {{"-f", "csv"},
         "\xEF\xBB\xBF"
         "0x0012345678\n0X0012345678\n",
         0,
         "\r\n0x0012345678,true,FF80032992A63E30,0012345678,7856341200,",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + " " + ::testing::PrintToString(c.input));
        const ProgramRun r = RunConvert(c.args, c.input);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        if (!c.outHas.empty()) {
            EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
        }
    }
    // Clean values give exactly the bytes they gave before: the worked example, and it again after blanks and 0x.
    EXPECT_EQ(RunConvert({}, "  0x0012345678\t\n").out, kWorkedExample);
}

} // namespace
} // namespace codarvine::test
