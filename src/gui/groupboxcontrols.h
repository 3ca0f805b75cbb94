// Controls of a group box placed below its caption, as the design measures them.
#pragma once

class QWidget;

namespace codarvine {

// Design positions of the controls in a group box are measured from the top left of its contents, below the
// caption: moves every direct child of each group box below `root` that is not in a layout by that offset. Call
// once, after the window's fonts are set (the caption's height depends on them).
void PlaceGroupBoxControls(QWidget* root);

} // namespace codarvine
