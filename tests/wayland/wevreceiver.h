// The receiving Wayland application: wev, started with the keyboard focus, and read for what it was typed (the text
// of each pressed key, as the application's keymap gives it) with bounded waits instead of sleeps. Also asks sway to
// move the focus back to it.
#pragma once

#include "childprocess.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// sway's own command, as the user would type it.
inline bool Swaymsg(const std::string& command) {
    return codarvine::test::RunProgram({"swaymsg", command});
}

class WevReceiver {
public:
    // Line by line into the pipe (stdio would hold it back in blocks), and only the key and focus events.
    WevReceiver()
        : m_child(
              {"stdbuf", "-oL", "wev", "-f", "wl_keyboard:key", "-f", "wl_keyboard:enter", "-f", "wl_keyboard:leave"},
              codarvine::test::ChildProcess::Lookup::OnPath) {
        // Read all the time, whatever the test is doing: a wev held up on a full pipe stops reading its own
        // events, and the compositor drops a client that does not keep up.
        m_reader = std::thread([this, out = m_child.takeOutput()] { readAll(out); });
    }
    ~WevReceiver() {
        m_child.stop();
        m_reader.join(); // the pipe ends with wev
    }
    WevReceiver(const WevReceiver&) = delete;
    WevReceiver& operator=(const WevReceiver&) = delete;

    // sway's focus in and out of wev, each counted once.
    // A bound of zero only looks, for a caller that keeps its own event loop running while it waits.
    bool waitFocused(std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        return waitUntil([this] { return take(m_enters); }, bound);
    }
    bool waitUnfocused(std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        return waitUntil([this] { return take(m_leaves); }, bound);
    }
    bool focus() { return Swaymsg("[app_id=\"wev\"] focus"); }

    // Waits at most `bound` until the text typed since the last take ends with `end`, and returns all of it.
    std::string takeUntil(const std::string& end, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        waitUntil([&] { return m_typed.ends_with(end); }, bound);
        return takeTyped();
    }
    std::string takeTyped() {
        const std::lock_guard lock(m_mutex);
        std::string taken;
        taken.swap(m_typed);
        return taken;
    }

private:
    void readAll(int out) {
        std::string partial;
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(out, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            partial.append(buffer, static_cast<std::size_t>(got));
            const std::lock_guard lock(m_mutex);
            std::size_t end = 0;
            while ((end = partial.find('\n')) != std::string::npos) {
                line(partial.substr(0, end));
                partial.erase(0, end + 1);
            }
            m_changed.notify_all();
        }
        close(out);
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }

    // A key event is a line "[13: wl_keyboard] key: ...; state: 1 (pressed)" followed by one
    // "sym: 0 (48), utf8: '0'"; only a pressed key's text is typed.
    void line(const std::string& text) {
        if (text.find("wl_keyboard] enter:") != std::string::npos) {
            ++m_enters;
        } else if (text.find("wl_keyboard] leave:") != std::string::npos) {
            ++m_leaves;
        } else if (text.find("wl_keyboard] key:") != std::string::npos) {
            m_pressed = text.find("(pressed)") != std::string::npos;
        } else if (const std::size_t utf8 = text.find("utf8: '"); utf8 != std::string::npos && m_pressed) {
            const std::size_t from = utf8 + 7;
            const std::size_t to = text.rfind('\'');
            if (to != std::string::npos && to >= from) {
                m_typed += text.substr(from, to - from);
            }
            m_pressed = false;
        }
    }

    static bool take(int& count) {
        if (count == 0) {
            return false;
        }
        --count;
        return true;
    }

    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        bool met = false; // `done` may take what it waits for: asked once per change
        m_changed.wait_for(lock, bound, [&] { return (met = done()) || m_ended; });
        return met;
    }

    codarvine::test::ChildProcess m_child;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex:
    std::string m_typed;
    bool m_pressed = false;
    int m_enters = 0;
    int m_leaves = 0;
    bool m_ended = false;
};
