// Clicks on a control without a click signal of its own (a label, a picture).
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace codarvine {

// A click: the left button pressed and released over the control, as on a button; releasing elsewhere cancels it.
class ClickFilter : public QObject {
    Q_OBJECT
public:
    // Watches `control`; `clicked` runs on each click.
    ClickFilter(QWidget* control, std::function<void()> clicked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_clicked;
    bool m_pressed = false;
};

} // namespace codarvine
