// Drop-down lists and buttons that show where the keyboard focus is, however it came there, and drop-down lists that
// hold a limited number of rows.
#pragma once

class QComboBox;
class QWidget;

namespace codarvine {

// Makes the open list of a drop-down list show its maximum number of visible items and scroll, as on the other
// platforms: some styles show every item of a list that cannot be typed into. Its focus frame shows as
// ShowFocusFrames makes it.
void LimitVisibleItems(QComboBox* combo);

// The focused drop-down list or button of `root` shows its focus frame however the focus came to it: at the window's
// start, after a click or by Tab alike. Styles draw that frame only after a Tab by default, so a list that has the
// focus at the start would otherwise look unfocused and the user's typing would silently change its entry. Call after
// LimitVisibleItems, whose lists draw their frame themselves.
void ShowFocusFrames(QWidget* root);

} // namespace codarvine
