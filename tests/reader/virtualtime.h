// Virtual time for the reader link: a clock that jumps from one timer expiry to the next and fires the timers in
// the order they fall due, so seconds of link traffic run in microseconds and every moment is exact.
#pragma once

#include "reader/linktimer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace codarvine::test {

class VirtualTimer;

class VirtualClock {
public:
    std::int64_t now() const { return m_now; }

    // Fires every timer that falls due up to `time`, earliest first (timers due at the same moment in the order
    // they were started), then stands at `time`.
    void advanceTo(std::int64_t time);

    // Runs until `done` holds after a timer has fired, or until `limit`; false if the limit came first.
    bool runUntil(const std::function<bool()>& done, std::int64_t limit);

private:
    friend class VirtualTimer;
    // The timer that falls due first at or before `time`, or null.
    VirtualTimer* nextDue(std::int64_t time) const;

    std::int64_t m_now = 0;
    std::uint64_t m_armCounter = 0;
    std::vector<VirtualTimer*> m_timers;
};

class VirtualTimer final : public LinkTimer {
public:
    VirtualTimer(VirtualClock& clock, std::string name, int interval = 0, bool active = false)
        : m_clock(clock), m_name(std::move(name)), m_interval(interval) {
        m_clock.m_timers.push_back(this);
        if (active) {
            start();
        }
    }
    ~VirtualTimer() override { std::erase(m_clock.m_timers, this); }
    VirtualTimer(const VirtualTimer&) = delete;
    VirtualTimer& operator=(const VirtualTimer&) = delete;

    void start() override {
        m_active = true;
        arm();
        m_starts.push_back(m_clock.now());
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void setInterval(int milliseconds) override {
        if (milliseconds == m_interval) {
            return; // the countdown keeps running
        }
        m_interval = milliseconds;
        if (m_active) {
            arm();
        }
    }
    void setHandler(std::function<void()> handler) override { m_handler = std::move(handler); }

    const std::string& name() const { return m_name; }
    std::int64_t deadline() const { return m_deadline; }
    // Every moment the timer was started (switched on or restarted), for measuring when a tick ended.
    const std::vector<std::int64_t>& starts() const { return m_starts; }

private:
    friend class VirtualClock;
    void arm() {
        m_deadline = m_clock.now() + m_interval;
        m_armOrder = ++m_clock.m_armCounter;
    }
    void fire() {
        arm(); // repeating, as a toolkit timer: the next expiry is one interval after this one
        if (m_handler) {
            m_handler();
        }
    }

    VirtualClock& m_clock;
    std::string m_name;
    int m_interval;
    bool m_active = false;
    std::int64_t m_deadline = 0;
    std::uint64_t m_armOrder = 0;
    std::function<void()> m_handler;
    std::vector<std::int64_t> m_starts;
};

inline VirtualTimer* VirtualClock::nextDue(std::int64_t time) const {
    VirtualTimer* next = nullptr;
    for (VirtualTimer* timer : m_timers) {
        if (!timer->m_active || timer->m_deadline > time) {
            continue;
        }
        if (next == nullptr || timer->m_deadline < next->m_deadline ||
            (timer->m_deadline == next->m_deadline && timer->m_armOrder < next->m_armOrder)) {
            next = timer;
        }
    }
    return next;
}

inline void VirtualClock::advanceTo(std::int64_t time) {
    while (VirtualTimer* timer = nextDue(time)) {
        m_now = std::max(m_now, timer->m_deadline);
        timer->fire();
    }
    m_now = std::max(m_now, time);
}

inline bool VirtualClock::runUntil(const std::function<bool()>& done, std::int64_t limit) {
    while (!done()) {
        VirtualTimer* timer = nextDue(limit);
        if (timer == nullptr) {
            m_now = std::max(m_now, limit);
            return false;
        }
        m_now = std::max(m_now, timer->m_deadline);
        timer->fire();
    }
    return true;
}

} // namespace codarvine::test
