// A LinkTimer over one of the window's QTimers, so the reader link runs on the window's own named timers.
#pragma once

#include "reader/linktimer.h"

#include <QMetaObject>

#include <functional>

class QTimer;

namespace codarvine {

class QtLinkTimer final : public LinkTimer {
public:
    // `timer` is not owned and must outlive this object; it is made repeating.
    explicit QtLinkTimer(QTimer* timer);
    ~QtLinkTimer() override;
    QtLinkTimer(const QtLinkTimer&) = delete;
    QtLinkTimer& operator=(const QtLinkTimer&) = delete;

    void start() override;
    void stop() override;
    bool isActive() const override;
    int interval() const override;
    void setInterval(int milliseconds) override;
    void setHandler(std::function<void()> handler) override;

private:
    QTimer* m_timer;
    std::function<void()> m_handler;
    QMetaObject::Connection m_connection;
};

} // namespace codarvine
