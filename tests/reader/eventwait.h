// Waiting on the event loop for something the program does by itself (a notifier, a timer), with a generous bound.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace codarvine::test {

// Runs the event loop until `done` holds, for at most `limit` milliseconds.
inline bool WaitOnEvents(const std::function<bool()>& done, int limit = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace codarvine::test
