// codarvine-convert run as a user runs it: arguments, standard input, output streams and exit status.
#include "version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

class Child {
public:
    explicit Child(const std::vector<std::string>& args) {
        int in[2];
        int out[2];
        int err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
            throw std::runtime_error("pipe");
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
                close(fd);
            }
            std::vector<char*> argv;
            std::string binary = CONVERT_BINARY;
            argv.push_back(binary.data());
            std::vector<std::string> copy = args;
            for (std::string& a : copy) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        m_in = in[1];
        m_out = out[0];
        m_err = err[0];
    }

    void write(const std::string& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(m_in, data.data() + done, data.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<std::size_t>(n);
        }
    }

    void closeInput() {
        if (m_in >= 0) {
            close(m_in);
            m_in = -1;
        }
    }

    // Reads standard output until it holds `lines` line ends; gives up after a generous guard against a hang.
    std::string readLines(int lines) {
        std::string got;
        while (std::count(got.begin(), got.end(), '\n') < lines) {
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0) {
                break;
            }
            char buf[4096];
            const ssize_t n = read(m_out, buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }

    ProgramRun finish() {
        closeInput();
        ProgramRun r;
        drain(m_out, r.out);
        drain(m_err, r.err);
        waitpid(m_pid, &r.status, 0);
        r.status = WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
        return r;
    }

private:
    static void drain(int fd, std::string& to) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) {
            to.append(buf, static_cast<std::size_t>(n));
        }
        close(fd);
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
};

ProgramRun RunConvert(const std::vector<std::string>& args, const std::string& input = "") {
    Child child(args);
    child.write(input);
    return child.finish();
}

const std::string kWorkedExample = "Standard/chip: Unique 125 kHz (EM4100)\n"
                                   "\n"
                                   "   Dane [hex]: FF80032992A63E30\n"
                                   "\n"
                                   "                  Normalny           Rewersyjny\n"
                                   "Kod [hex]:           0012345678           7856341200\n"
                                   "     6H8D:             03430008             03412480\n"
                                   "     8H8D:             05419896             46253056\n"
                                   "    8H10D:           0305419896           1446253056\n"
                                   "    9H10D:           0305419896           5805991424\n"
                                   "    10H7D:              5419896              2328576\n"
                                   "   10H13D:        0000305419896        0516842328576\n"
                                   "   12H15D:      000000305419896      000516842328576\n"
                                   "   14H17D:    00000000305419896    00000516842328576\n"
                                   "   16H20D: 00000000000305419896 00000000516842328576\n"
                                   "   WEG24A:            052,22136            052,04608\n"
                                   "   WEG32A:          04660,22136          22068,04608\n";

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
                               "WEG32AR\r\n";
    ASSERT_EQ(r.out.substr(0, header.size()), header);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << "header and three values; blank lines skipped";
    EXPECT_NE(r.out.find("\r\n12345678,true,"), std::string::npos);
    EXPECT_NE(r.out.find("\r\n4294967295,true,"), std::string::npos);
    // The 11th digit does not fit the 10-digit box, as in the window.
    EXPECT_NE(r.out.find("\r\n00000000001,true,"), std::string::npos);
    EXPECT_NE(r.out.find(",0200BC614E,4E61BC0002,"), std::string::npos);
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

// A value changed by the field rules is told with its line, and is an error under --strict; input from
// files, spreadsheets' lines, standards by the names people use, and --identify.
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

class TempFile {
public:
    TempFile(const std::string& name, const std::string& text) : m_path(::testing::TempDir() + name) {
        std::ofstream(m_path, std::ios::binary) << text;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

TEST(ConvertProgram, ListsFromFilesAndSpreadsheets) {
    const std::string fields = "Dane,Hex,HexR,6H8D,6H8DR,8H8D,8H8DR,8H10D,8H10DR,9H10D,9H10DR,10H7D,10H7DR,10H13D,"
                               "10H13DR,12H15D,12H15DR,14H17D,14H17DR,16H20D,16H20DR,WEG24A,WEG24AR,WEG32A,WEG32AR";
    // --column with quoted fields, a header left out, and the line's own fields in front of each row.
    const TempFile cards("cards.csv", "\xEF\xBB\xBFname,card\r\n\"Kowalski, Jan\",0012345678\r\n"
                                      "\"Nowak \"\"Ola\"\"\",\" 0x7856341200\"\r\nSolo\r\n");
    const ProgramRun r = RunConvert({"-f", "csv", "--column", "2", "--skip-lines", "1", "-i", cards.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("name,card,input,ok," + fields +
                              "\r\n\"Kowalski, Jan\",0012345678,0012345678,true,"
                              "FF80032992A63E30,0012345678,",
                          0),
              0U)
        << r.out;
    EXPECT_NE(r.out.find("\r\n\"Nowak \"\"Ola\"\"\", 0x7856341200, 0x7856341200,true,FFBE2A6192328010,7856341200,"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\r\nSolo,,,false,"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "codarvine-convert: " + cards.path() +
                         ": line 4: cannot read \"\" as Hex\n"
                         "codarvine-convert: " +
                         cards.path() + ": line 4: no field 2, the line has 1\n");

    // A semicolon between the fields of the input and of the output, no header, values from two inputs.
    const TempFile first("first.txt", "Jan;12345678\n");
    const ProgramRun semi = RunConvert({"-f", "csv", "--delimiter", ";", "--column=2", "--no-header", "--from", "8H10D",
                                        "-i", first.path(), "-i", "-"},
                                       "Ola;9999999999\n");
    EXPECT_EQ(semi.status, 0);
    EXPECT_EQ(semi.out.rfind("Jan;12345678;12345678;true;FF80A005F0C1A7B0;0200BC614E;", 0), 0U) << semi.out;
    EXPECT_NE(semi.out.find(";\"188,24910\";"), std::string::npos) << semi.out;
    EXPECT_NE(semi.out.find("\r\nOla;9999999999;9999999999;true;"), std::string::npos) << semi.out;
    EXPECT_EQ(semi.err.rfind("codarvine-convert: line 1: warning: \"9999999999\" as 8H10D: ", 0), 0U) << semi.err;

    // Each line as a whole from a file, with its name in the messages; an input that is not there.
    const TempFile plain("plain.txt", "0012345678\n1234\n");
    const ProgramRun files = RunConvert({"-f", "csv", "-i", plain.path(), "-i", "/nonexistent/cards.txt"});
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
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.has), std::string::npos) << r.out << r.err;
    }
}

TEST(ConvertProgram, IdentifyTellsWhatANumberIs) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string has;
    };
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
    std::string command = "PATH='" + std::string(CONVERT_DIR) + "':\"$PATH\" bash --norc --noprofile -c '";
    command += "[ -r /usr/share/bash-completion/bash_completion ] && . /usr/share/bash-completion/bash_completion; ";
    command += ". \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); " + function +
               "; printf \"%s\\n\" \"${COMPREPLY[@]}\"' '" COMPLETION_SCRIPT "'";
    for (const std::string& w : words) {
        command += " '" + w + "'";
    }
    std::string out;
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
    const std::vector<Case> cases = {
        {"_codarvine_convert", {"codarvine-convert", "--st"}, "--standard\n--strict\n"},
        {"_codarvine_convert", {"codarvine-convert", "--standard", "mifare\\ 4"}, "Mifare\\ 4B\nMifare\\ 4B\\ 4KB\n"},
        {"_codarvine_convert",
         {"codarvine-convert", "-s", "\"NTAG I2C P"},
         "\"NTAG I2C Plus 7B 888B\"\n\"NTAG I2C Plus 7B 1912B\"\n"},
        {"_codarvine_convert", {"codarvine-convert", "--from", "weg32"}, "WEG32A\nWEG32AR\n"},
        {"_codarvine_convert", {"codarvine-convert", "-f", ""}, "text\njson\ncsv\n"},
        {"_codarvine_read", {"codarvine-read", "--standard", "uni"}, "Unique\\ 125\\ kHz\\ \\(EM4100\\)\n"},
        {"_codarvine_read", {"codarvine-read", "--t"}, "--timeout\n"},
        {"_codarvine_read", {"codarvine-read", "--list"}, "--list-readers\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        EXPECT_EQ(Complete(c.function, c.words), c.reply);
    }
}
#endif

} // namespace
