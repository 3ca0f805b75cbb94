/*
 * Turns a left press and the release that follows it on the watched control into one call of the
 * callback.
 */
#include "gui/clickfilter.h"

#include <QMouseEvent>
#include <QWidget>

namespace codarvine {

ClickFilter::ClickFilter(QWidget* control, std::function<void()> clicked)
    : QObject(control), m_clicked(std::move(clicked)) {
    control->installEventFilter(this);
}

bool ClickFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressed = true;
        return true;
    }
    const auto* control = static_cast<QWidget*>(watched);
    // The pressed widget gets the release even when the pointer has left it.
    const bool click = m_pressed && control->rect().contains(mouse->position().toPoint());
    // Reset on either outcome, so each click needs its own press.
    m_pressed = false;
    if (click) {
        m_clicked();
    }
    return true;
}

} // namespace codarvine
