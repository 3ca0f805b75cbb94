// codarvine-convert run as a user runs it: arguments, standard input, output streams and exit status.
#include "version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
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
        {{"--from", "6H8D", "99999999"}, 0, ""},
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

} // namespace
