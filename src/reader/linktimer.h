// A timer as the reader link sees it: the window's QTimers in the program, virtual timers in tests.
#pragma once

#include <functional>

namespace codarvine {

class LinkTimer {
public:
    virtual ~LinkTimer() = default;
    virtual void start() = 0; // (re)starts the countdown with the current interval
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    // Changing the interval of a running timer restarts its countdown from now; setting the interval it already
    // has leaves the countdown running.
    virtual void setInterval(int milliseconds) = 0;
    // Called on every expiry; a timer keeps running after it (repeating) unless the handler stops it.
    virtual void setHandler(std::function<void()> handler) = 0;
};

} // namespace codarvine
