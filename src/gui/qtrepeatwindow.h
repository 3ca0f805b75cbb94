// The keyboard wedge's repeat window on the window's TimerPowtorzenieKarty, whose own tick stops it.
#pragma once

#include "outputs/keyboardwedge.h"

#include <QTimer>

namespace codarvine {

class QtRepeatWindow final : public RepeatWindow {
public:
    // `timer` is not owned and must outlive this object.
    explicit QtRepeatWindow(QTimer* timer) : m_timer(timer) {}

    bool isRunning() const override { return m_timer->isActive(); }
    void restart(int milliseconds) override {
        m_timer->stop();
        m_timer->setInterval(milliseconds);
        m_timer->start();
    }

private:
    QTimer* m_timer;
};

} // namespace codarvine
