/*
 * Catches the watched widget's first paint event and hands the callback to a zero-delay timer,
 * which runs once that event is done.
 */
#include "gui/afterfirstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace codarvine {

AfterFirstPaint::AfterFirstPaint(QWidget* watched, std::function<void()> then)
    : QObject(watched), m_then(std::move(then)) {
    watched->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && m_then) {
        watched->removeEventFilter(this);
        // The widget is the timer's context: if it dies first, nothing runs.
        QTimer::singleShot(0, watched, std::move(m_then));
        m_then = nullptr;
        deleteLater();
    }
    return false;
}

} // namespace codarvine
