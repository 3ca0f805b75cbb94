#include "reader/qtlinktimer.h"

#include <QTimer>

#include <utility>

namespace codarvine {

QtLinkTimer::QtLinkTimer(QTimer* timer) : m_timer(timer) {
    m_timer->setSingleShot(false);
    m_connection = QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
        if (m_handler) {
            m_handler();
        }
    });
}

QtLinkTimer::~QtLinkTimer() {
    QObject::disconnect(m_connection);
}

void QtLinkTimer::start() {
    m_timer->start();
}

void QtLinkTimer::stop() {
    m_timer->stop();
}

bool QtLinkTimer::isActive() const {
    return m_timer->isActive();
}

int QtLinkTimer::interval() const {
    return m_timer->interval();
}

void QtLinkTimer::setInterval(int milliseconds) {
    // QTimer restarts a running countdown on every setInterval, even to the same value; the reply window must
    // not be extended by later reads, so only a real change goes through.
    if (milliseconds != m_timer->interval()) {
        m_timer->setInterval(milliseconds);
    }
}

void QtLinkTimer::setHandler(std::function<void()> handler) {
    m_handler = std::move(handler);
}

} // namespace codarvine
