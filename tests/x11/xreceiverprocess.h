// Starts the receiving X application and reads what it was typed, with bounded waits instead of sleeps.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

class XReceiverProcess {
public:
    // `program` is the receiver's path; started at once on $DISPLAY.
    explicit XReceiverProcess(const std::string& program) {
        int pipeEnds[2] = {-1, -1};
        if (pipe(pipeEnds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        m_out = pipeEnds[0];
    }
    ~XReceiverProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) {
            close(m_out);
        }
    }
    XReceiverProcess(const XReceiverProcess&) = delete;
    XReceiverProcess& operator=(const XReceiverProcess&) = delete;

    // True once the receiver has the keyboard focus.
    bool waitReady() {
        if (!waitUntil([this] { return m_received.starts_with("ready\n"); })) {
            return false;
        }
        m_received.erase(0, 6);
        return true;
    }

    // Waits at most `bound` until what arrived since the last take ends with `end`, and returns all of it.
    std::string takeUntil(const std::string& end, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        waitUntil([&] { return m_received.ends_with(end); }, bound);
        return take();
    }

    // Reads what has arrived by now, waiting at most `milliseconds` for the first of it.
    void readAvailable(int milliseconds = 0) {
        pollfd readable{m_out, POLLIN, 0};
        if (m_out < 0 || poll(&readable, 1, milliseconds) <= 0) {
            return;
        }
        char buffer[256];
        const ssize_t got = read(m_out, buffer, sizeof buffer);
        if (got > 0) {
            m_received.append(buffer, static_cast<std::size_t>(got));
        } else {
            close(m_out); // the receiver has ended
            m_out = -1;
        }
    }
    const std::string& received() const { return m_received; }
    std::string take() {
        std::string taken;
        taken.swap(m_received);
        return taken;
    }

private:
    template <typename Done> bool waitUntil(Done done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (m_out < 0 || left.count() <= 0) {
                return false;
            }
            readAvailable(static_cast<int>(left.count()));
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_received;
};
