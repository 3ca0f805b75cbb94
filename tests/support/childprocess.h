// A helper program started for a test with its standard output coming back through a pipe, and ended (SIGTERM, then
// waited for) when the test is done; also a program run to its end for its exit status alone.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace codarvine::test {

class ChildProcess {
public:
    enum class Lookup { Path, OnPath };

    // Starts `arguments[0]`, by that path or found on the PATH; on failure started() is false.
    ChildProcess(std::vector<std::string> arguments, Lookup lookup) {
        int pipeEnds[2] = {-1, -1};
        if (arguments.empty() || pipe(pipeEnds) != 0) {
            return;
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        const int spawned = lookup == Lookup::OnPath
                                ? posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ)
                                : posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        if (spawned != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        m_out = pipeEnds[0];
    }
    ~ChildProcess() {
        stop();
        closeOutput();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // The read end of the program's standard output; -1 once closed or handed over.
    int output() const { return m_out; }
    // Hands the read end over to a reader of its own, which closes it.
    int takeOutput() {
        const int out = m_out;
        m_out = -1;
        return out;
    }
    void closeOutput() {
        if (m_out >= 0) {
            close(m_out);
            m_out = -1;
        }
    }
    // Ends the program and waits for it; its output pipe then reaches its end.
    void stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

// Runs a program found on the PATH to its end, its output dropped; true if it succeeded.
inline bool RunProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace codarvine::test
