// Work put off until a widget has been painted once, so that the window shows sooner.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace codarvine {

// Runs `then` once, on the event loop's turn after the watched widget is first painted; deletes itself after.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* watched, std::function<void()> then);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_then;
};

} // namespace codarvine
