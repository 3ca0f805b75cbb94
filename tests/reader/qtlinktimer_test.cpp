// The link's timers over the window's QTimers: the calls go through, and setting the interval a timer already
// has does not restart its countdown (QTimer itself would). Timer order is checked by deadlines, not by the clock.
#include "qtlinktimer.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace codarvine {
namespace {

TEST(QtLinkTimer, ForwardsToTheWindowTimer) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(500);
    QtLinkTimer link(&timer);
    EXPECT_FALSE(timer.isSingleShot()); // a link timer repeats until its handler stops it
    EXPECT_EQ(link.interval(), 500);
    EXPECT_FALSE(link.isActive());

    link.start();
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(link.isActive());
    link.setInterval(300);
    EXPECT_EQ(timer.interval(), 300);
    EXPECT_EQ(link.interval(), 300);
    EXPECT_TRUE(timer.isActive());
    link.stop();
    EXPECT_FALSE(timer.isActive());
    link.setInterval(70);
    EXPECT_EQ(timer.interval(), 70);
    EXPECT_FALSE(timer.isActive()); // a new interval does not switch a timer on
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
