// Where a window opens: centred on its screen, or over the window that owns it, kept on the screen.
#pragma once

class QWidget;

namespace codarvine {

// Moves a top-level window that is about to be shown so that its frame is centred on its screen's available area.
void CentreOnScreen(QWidget* window);

// Moves a window that is about to be shown so that its frame is centred over its owner's, kept on the screen. Qt's
// own placement guesses the size of window decorations and is off where there are none.
void CentreOver(QWidget* window, const QWidget* owner);

} // namespace codarvine
