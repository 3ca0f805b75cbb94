// Starts the receiving X application and reads what it was typed, with bounded waits instead of sleeps.
#pragma once

#include "childprocess.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

class XReceiverProcess {
public:
    // `program` is the receiver's path; started at once on $DISPLAY.
    explicit XReceiverProcess(const std::string& program)
        : m_child({program}, codarvine::test::ChildProcess::Lookup::Path) {}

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
        const int out = m_child.output();
        pollfd readable{out, POLLIN, 0};
        if (out < 0 || poll(&readable, 1, milliseconds) <= 0) {
            return;
        }
        char buffer[256];
        const ssize_t got = read(out, buffer, sizeof buffer);
        if (got > 0) {
            m_received.append(buffer, static_cast<std::size_t>(got));
        } else {
            m_child.closeOutput(); // the receiver has ended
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
            if (m_child.output() < 0 || left.count() <= 0) {
                return false;
            }
            readAvailable(static_cast<int>(left.count()));
        }
        return true;
    }

    codarvine::test::ChildProcess m_child;
    std::string m_received;
};
