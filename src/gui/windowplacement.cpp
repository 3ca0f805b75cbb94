#include "gui/windowplacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace codarvine {

namespace {

// Centres the window's frame on `centre`, inside the available area of its screen as far as it fits.
void CentreFrameOn(QWidget* window, const QPoint& centre) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // Before the first show the frame is not known yet and its size is the window's own; move() places the frame.
    QRect frame = window->frameGeometry();
    frame.moveCenter(centre);
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    window->move(frame.topLeft());
}

} // namespace

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        CentreFrameOn(window, screen->availableGeometry().center());
    }
}

void CentreOver(QWidget* window, const QWidget* owner) {
    CentreFrameOn(window, owner->frameGeometry().center());
}

} // namespace codarvine
