// codarvine-convert's inputs beyond single values: lists from files and spreadsheets, standards by the names people
// use, --identify, and the bash completion of its command line.
#include "convertprogram.h"
#include "version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace codarvine::test {
namespace {

TEST(ConvertProgram, ListsFromFilesAndSpreadsheets) {
    const std::string fields =
        "Dane,Hex,HexR,6H8D,6H8DR,8H8D,8H8DR,8H10D,8H10DR,9H10D,9H10DR,10H7D,10H7DR,10H13D,"
        "10H13DR,12H15D,12H15DR,14H17D,14H17DR,16H20D,16H20DR,WEG24A,WEG24AR,WEG32A,WEG32AR,W26,W34";
    // --column with quoted fields, a header left out, and the line's own fields in front of each row.
    const TempFile cards("cards.csv", "\xEF\xBB\xBFname,card\r\n\"Kowalski, Jan\",0012345678\r\n"
                                      "\"Nowak \"\"Ola\"\"\",\" 0x7856341200\"\r\nSolo\r\n");
    const ProgramRun r = RunConvert({"-f", "csv", "--column", "2", "--skip-lines", "1", "-i", cards.path()});
    // The last line has no second field, so the run ends with status 1 although the two rows
    // before it convert.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("name,card,input,ok," + fields +
                              "\r\n\"Kowalski, Jan\",0012345678,0012345678,true,"
                              "FF80032992A63E30,0012345678,",
                          0),
              0U)
        << r.out;
    // The quotes around Nowak's name come back doubled, since the field needs them. The card's
    // leading space is kept in both the copied column and the input column, and its quotes are
    // dropped as unneeded, yet the value still reads as 7856341200.
    EXPECT_NE(r.out.find("\r\n\"Nowak \"\"Ola\"\"\", 0x7856341200, 0x7856341200,true,FFBE2A6192328010,7856341200,"),
              std::string::npos)
        << r.out;
    // The short line still gets a row: its missing card is filled in as empty, then come the empty
    // input and false. This keeps later columns aligned.
    EXPECT_NE(r.out.find("\r\nSolo,,,false,"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "codarvine-convert: " + cards.path() +
                         ": line 4: cannot read \"\" as Hex\n"
                         "codarvine-convert: " +
                         cards.path() + ": line 4: no field 2, the line has 1\n");

    // A semicolon between the fields of the input and of the output, no header, values from two inputs.
    const TempFile first("first.txt", "Jan;12345678\n");
    // Covers the --column=2 spelling next to the spaced one above. The order of the -i options
    // sets the order of the rows, and the dash takes its place among the files.
    const ProgramRun semi = RunConvert({"-f", "csv", "--delimiter", ";", "--column=2", "--no-header", "--from", "8H10D",
                                        "-i", first.path(), "-i", "-"},
                                       "Ola;9999999999\n");
    EXPECT_EQ(semi.status, 0);
    // 12345678 is read as a decimal number here, 0xBC614E, which gives the code 0200BC614E. The
    // same digits taken as Hex would be another card.
    EXPECT_EQ(semi.out.rfind("Jan;12345678;12345678;true;FF80A005F0C1A7B0;0200BC614E;", 0), 0U) << semi.out;
    // The two low parts of that code are BC, 188, and 614E, 24910. The pair stays quoted for its
    // comma even though the delimiter is a semicolon.
    EXPECT_NE(semi.out.find(";\"188,24910\";"), std::string::npos) << semi.out;
    EXPECT_NE(semi.out.find("\r\nOla;9999999999;9999999999;true;"), std::string::npos) << semi.out;
    EXPECT_EQ(semi.err.rfind("codarvine-convert: line 1: warning: \"9999999999\" as 8H10D: ", 0), 0U) << semi.err;

    // Each line as a whole from a file, with its name in the messages; an input that is not there.
    const TempFile plain("plain.txt", "0012345678\n1234\n");
    const ProgramRun files = RunConvert({"-f", "csv", "-i", plain.path(), "-i", "/nonexistent/cards.txt"});
    // An input that cannot be opened gives status 2, but the rows of the readable file are still
    // written: the header and two rows. The system's reason after the path is left unchecked.
    EXPECT_EQ(files.status, 2);
    EXPECT_EQ(std::count(files.out.begin(), files.out.end(), '\n'), 3);
    EXPECT_NE(files.err.find("codarvine-convert: " + plain.path() + ": line 2: warning: \"1234\" as Hex: "),
              std::string::npos)
        << files.err;
    EXPECT_NE(files.err.find("codarvine-convert: cannot open /nonexistent/cards.txt: "), std::string::npos);
}

TEST(ConvertProgram, StandardsByTheNamesPeopleUse) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string has; // in standard output (status 0) or standard error
    };
    // A name matches in any letter case, and a part is enough if only one standard has it. A
    // complete name wins over longer ones that contain it: "mifare 4B" is also part of "Mifare 4B
    // 4KB". A number is the position in the list, not the chip type, so 22 is NTAG215 although its
    // chip type is 39. An ambiguous or unknown name is a usage error with status 2.
    const std::vector<Case> cases = {
        {{"-s", "EM4100", "-f", "json", "1"}, 0, "\"standard\":\"Unique 125 kHz (EM4100)\""},
        {{"--standard", "ntag 7b", "-f", "json", "1"}, 0, "\"standard\":\"NTAG 7B\""},
        {{"--standard", "mifare 4B", "-f", "json", "1"}, 0, "\"standard\":\"Mifare 4B\""},
        {{"--standard=22", "-f", "json", "1"}, 0, "\"standard\":\"NTAG215 7B 504B\""},
        {{"-s", "i2c plus 7b 888", "-f", "json", "1"}, 0, "\"standard\":\"NTAG I2C Plus 7B 888B\""},
        {{"-s", "ntag i2c", "1"},
         2,
         "codarvine-convert: standard \"ntag i2c\" is part of several names; give one of:\n  25  NTAG I2C 7B 888B\n"
         "  26  NTAG I2C 7B 1904B\n  27  NTAG I2C Plus 7B 888B\n  28  NTAG I2C Plus 7B 1912B\nUsage: "},
        {{"-s", "Mifare 5B", "1"}, 2, "unknown standard \"Mifare 5B\""},
        {{"--list-standards", "-f", "json"},
         0,
         "{\"position\":43,\"chipTypes\":[23],\"name\":\"Dallas 8B 2B TEMP\"}\n"},
        {{"--list-standards", "-f", "csv", "--delimiter", ";"}, 0, "position;chipTypes;name\r\n1;1;Unique"},
        {{"-V"}, 0, "codarvine-convert " CODARVINE_VERSION "\n"},
        {{"-h"}, 0, "Usage: codarvine-convert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProgramRun r = RunConvert(c.args);
        EXPECT_EQ(r.status, c.status);
        // The text is looked for in one stream only, chosen by the expected status, so a message
        // sent to the wrong stream fails. Both streams are printed to help with a failure.
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.has), std::string::npos) << r.out << r.err;
    }
}

TEST(ConvertProgram, IdentifyTellsWhatANumberIs) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string has;
    };
    // 0305419896 in decimal is 0x12345678. In 052,22136 the parts are 34 and 5678, which give
    // 0200345678. The hexadecimal value fits two fields, as written and with its bytes reversed,
    // so it gives two rows. A value no field takes ends with status 1, while a second value is a
    // usage error with status 2.
    const std::vector<Case> cases = {
        // The number printed on a card: an 8H10D of code 12345678 (a 4-byte UID).
        {{"--identify", "0305419896"}, 0, "\n 2  Mifare 4B                      8H10D     12345678\n"},
        {{"--identify", "0305419896", "-s", "Mifare 4B", "-f", "json"},
         0,
         "{\"position\":2,\"standard\":\"Mifare 4B\",\"chipType\":2,\"from\":\"8H10D\",\"code\":\"12345678\"}\n"},
        // A Wiegand pair.
        {{"--identify", "052,22136", "-f", "csv", "-s", "1"},
         0,
         "position,standard,chipType,from,code\r\n1,Unique 125 kHz (EM4100),1,WEG24A,0200345678\r\n"},
        // A hexadecimal code, 0x and all.
        {{"--identify", "0x0012345678", "-s", "em4100", "-f", "csv", "--no-header"},
         0,
         "1,Unique 125 kHz (EM4100),1,Hex,0012345678\r\n1,Unique 125 kHz (EM4100),1,HexR,7856341200\r\n"},
        {{"--identify", "G12"}, 1, "codarvine-convert: no field takes \"G12\" whole\n"},
        {{"--identify", "1", "2"}, 2, "--identify takes its one value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProgramRun r = RunConvert(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.has), std::string::npos) << r.out << r.err;
    }
}

#ifdef COMPLETION_SCRIPT
// The bash completion, as bash calls it: the words on the line and the one being completed.
std::string Complete(const std::string& function, const std::vector<std::string>& words) {
    // CONVERT_DIR goes to the front of PATH so that its programs are found before installed ones.
    // The options keep the user's own bash settings from changing the replies. Everything up to
    // the closing quote is one single-quoted argument for the shell that popen starts.
    std::string command = "PATH='" + std::string(CONVERT_DIR) + "':\"$PATH\" bash --norc --noprofile -c '";
    // The bash-completion library is loaded only where it is installed, so the script is also
    // exercised without it.
    command += "[ -r /usr/share/bash-completion/bash_completion ] && . /usr/share/bash-completion/bash_completion; ";
    // After -c, the first argument becomes $0, the completion script, and the rest become the
    // words. The index of the last word is their count less one, so two words give 1 and the last
    // is the one completed. Each reply is printed on its own line.
    command += ". \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); " + function +
               "; printf \"%s\\n\" \"${COMPREPLY[@]}\"' '" COMPLETION_SCRIPT "'";
    for (const std::string& w : words) {
        // The words are quoted, not escaped, so backslashes and double quotes reach bash
        // unchanged, but a word must not contain a single quote.
        command += " '" + w + "'";
    }
    std::string out;
    // If the shell cannot be started the result stays empty, which matches no expected reply and
    // so fails the test.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
            out.append(buf, n);
        }
        pclose(p);
    }
    return out;
}

TEST(ConvertCompletion, OffersOptionsStandardNamesAndFields) {
    struct Case {
        std::string function;
        std::vector<std::string> words;
        std::string reply;
    };
    // The words are given as they stand on the command line, with their quoting. Replies must
    // continue the same style: backslashes for a bare word, parentheses included, and an opening
    // double quote kept for a quoted one. Matching is by prefix in any letter case, so w3 gives
    // W34 but not WEG32A. An empty last word offers every choice.
    const std::vector<Case> cases = {
        {"_codarvine_convert", {"codarvine-convert", "--st"}, "--standard\n--strict\n"},
        {"_codarvine_convert", {"codarvine-convert", "--standard", "mifare\\ 4"}, "Mifare\\ 4B\nMifare\\ 4B\\ 4KB\n"},
        {"_codarvine_convert",
         {"codarvine-convert", "-s", "\"NTAG I2C P"},
         "\"NTAG I2C Plus 7B 888B\"\n\"NTAG I2C Plus 7B 1912B\"\n"},
        {"_codarvine_convert", {"codarvine-convert", "--from", "weg32"}, "WEG32A\nWEG32AR\n"},
        {"_codarvine_convert", {"codarvine-convert", "--from", "w3"}, "W34\n"},
        {"_codarvine_convert", {"codarvine-convert", "-f", ""}, "text\njson\ncsv\n"},
        {"_codarvine_read", {"codarvine-read", "--standard", "uni"}, "Unique\\ 125\\ kHz\\ \\(EM4100\\)\n"},
        {"_codarvine_read", {"codarvine-read", "--t"}, "--timeout\n"},
        {"_codarvine_read", {"codarvine-read", "--list"}, "--list-readers\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        // The whole reply is compared, so an extra candidate or a changed order fails as well.
        EXPECT_EQ(Complete(c.function, c.words), c.reply);
    }
}
#endif

} // namespace
} // namespace codarvine::test
