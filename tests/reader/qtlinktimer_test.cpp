// The link's timers over the window's QTimers, ticking in a real event loop: only while started, repeating, and
// setting the interval a timer already has does not restart its countdown (QTimer itself would). Timer order is
// checked by deadlines and turns of the event loop, not by the clock.
#include "reader/qtlinktimer.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace codarvine {
namespace {

// Lets the event loop make `turns` turns, each ended by a zero-time timer started in the turn before: a running
// zero-interval timer ticks in each of them, a stopped one in none.
void TurnEventLoop(int turns) {
    QEventLoop loop;
    int left = turns;
    std::function<void()> next = [&] {
        if (--left == 0) {
            loop.quit();
        } else {
            QTimer::singleShot(0, &loop, next);
        }
    };
    QTimer::singleShot(0, &loop, next);
    loop.exec();
}

// The window's timer is single-shot and has another interval; the link's timer ticks, repeatedly, only between its
// start and its stop, at the interval set last.
TEST(QtLinkTimer, TicksOnlyBetweenStartAndStop) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(5000);
    QtLinkTimer link(&timer);
    int ticks = 0;
    link.setHandler([&ticks] { ++ticks; });

    link.setInterval(0);
    EXPECT_EQ(link.interval(), 0);
    TurnEventLoop(5);
    EXPECT_EQ(ticks, 0) << "a new interval switched the timer on";
    EXPECT_FALSE(link.isActive());

    link.start();
    EXPECT_TRUE(link.isActive());
    TurnEventLoop(5);
    EXPECT_GE(ticks, 2) << "not ticking at the new interval, or not repeating";

    link.stop();
    EXPECT_FALSE(link.isActive());
    const int stoppedAt = ticks;
    TurnEventLoop(5);
    EXPECT_EQ(ticks, stoppedAt) << "ticks after the stop";
}

TEST(QtLinkTimer, HandlerRunsOnEveryExpiryUntilStopped) {
    QTimer timer;
    timer.setInterval(0);
    QtLinkTimer link(&timer);
    QEventLoop loop;
    int ticks = 0;
    link.setHandler([&] {
        if (++ticks == 3) {
            link.stop();
            loop.quit();
        }
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // guard only: ends a broken run
    link.start();
    loop.exec();
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.isActive());
}

// A runs with 200 ms. At 150 ms its interval is set again and C is started with 100 ms, so C is due at 250 ms or
// later. A keeps its countdown (due at 200 ms) only if the interval stayed the same.
TEST(QtLinkTimer, SameIntervalKeepsTheCountdown) {
    struct Row {
        int interval;
        const char* order;
    };
    const Row rows[] = {{200, "AC"}, {250, "CA"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "interval set to " << row.interval);
        QTimer timerA;
        timerA.setTimerType(Qt::PreciseTimer);
        timerA.setInterval(200);
        QTimer timerC;
        timerC.setTimerType(Qt::PreciseTimer);
        timerC.setSingleShot(true);
        timerC.setInterval(100);
        QtLinkTimer a(&timerA);
        std::string order;
        QEventLoop loop;
        auto fired = [&](char name) {
            order.push_back(name);
            if (order.size() == 2) {
                loop.quit();
            }
        };
        a.setHandler([&] {
            a.stop();
            fired('A');
        });
        QObject::connect(&timerC, &QTimer::timeout, &loop, [&] { fired('C'); });
        QTimer::singleShot(150, Qt::PreciseTimer, &loop, [&] {
            a.setInterval(row.interval);
            timerC.start();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit); // guard only: ends a broken run
        a.start();
        loop.exec();
        EXPECT_EQ(order, row.order);
    }
}

} // namespace
} // namespace codarvine
