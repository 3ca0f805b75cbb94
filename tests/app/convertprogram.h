// codarvine-convert in a child process with pipes for its three streams, as a user's shell runs it; the report of
// one worked example; files that the program reads.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace codarvine::test {

// `status` is the exit code as finish() decodes it: 127 is also what a program that could not be
// executed gives, and -1 means that it ended without exiting, for example by a signal.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Calls of write() and readLines() may alternate while the program runs, and finish() comes once,
// as the last call: it closes the remaining pipe ends and reaps the process.
class Child {
public:
    // `inputFile`: standard input is that file, as the shell's "<" gives it, rather than a pipe.
    explicit Child(const std::vector<std::string>& args, const std::string& inputFile = "") {
        int in[2];
        int out[2];
        int err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
            throw std::runtime_error("pipe");
        }
        m_pid = fork();
        if (m_pid == 0) {
            const int file = inputFile.empty() ? -1 : open(inputFile.c_str(), O_RDONLY);
            dup2(file >= 0 ? file : in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            // The originals go once 0, 1 and 2 are in place. A copy of in[1] left open here would
            // keep the program from ever seeing the end of its own input.
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
                close(fd);
            }
            // `binary` and `copy` own the characters that argv points into, so they have to stay
            // alive and unchanged until execv replaces the process.
            std::vector<char*> argv;
            std::string binary = CONVERT_BINARY;
            argv.push_back(binary.data());
            std::vector<std::string> copy = args;
            for (std::string& a : copy) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stream buffers
            // inherited from the test process, which exit would run and flush a second time.
            _exit(127);
        }
        // The parent lets go of the child's ends; with out[1] or err[1] still open here, drain()
        // would wait for an end of file that never comes.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        m_in = in[1];
        m_out = out[0];
        m_err = err[0];
    }

    // A pipe may take only part of the data, so the loop goes on from `done`. A failed write, also
    // one after closeInput(), fails the test and returns from this method only; the caller runs
    // on.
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
        // The last chunk can reach past the wanted line end. All of it is returned and nothing is
        // kept back, so finish() later reports only the output that was not read here.
        std::string got;
        while (std::count(got.begin(), got.end(), '\n') < lines) {
            pollfd p{m_out, POLLIN, 0};
            // The 20 s apply to each wait for more output, not to the whole call.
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

    // The input is closed first so that a program reading to its end can finish, and both outputs
    // are drained before waitpid, since a child blocked on a full pipe would not exit.
    ProgramRun finish() {
        closeInput();
        ProgramRun r;
        drain(m_out, r.out);
        drain(m_err, r.err);
        waitpid(m_pid, &r.status, 0);
        // The raw wait status is decoded in place: on Linux an exit code of 2 arrives as 512 and
        // becomes 2.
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

inline ProgramRun RunConvert(const std::vector<std::string>& args, const std::string& input = "") {
    Child child(args);
    child.write(input);
    return child.finish();
}

// With standard input redirected from a file.
inline ProgramRun RunConvertFromFile(const std::vector<std::string>& args, const std::string& inputFile) {
    Child child(args, inputFile);
    return child.finish();
}

// The number columns keep the last hex digits of the code and then the last decimal digits of
// their value. For 9H10D reversed, 7856341200 gives 856341200, which is 35805991424 in decimal,
// shown as 5805991424.
inline const std::string kWorkedExample = "Standard/chip: Unique 125 kHz (EM4100)\n"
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

class TempFile {
public:
    TempFile(const std::string& name, const std::string& text) : m_path(::testing::TempDir() + name) {
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // closed before path() can be handed to a program.
        std::ofstream(m_path, std::ios::binary) << text;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace codarvine::test
