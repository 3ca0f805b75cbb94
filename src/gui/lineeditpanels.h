// Line edit panels drawn from a picture instead of anew at each repaint.
#pragma once

class QWidget;

namespace codarvine {

// Under the Fusion style, every line edit below `root` (none inside a drop-down list) draws its panel from a picture
// made once per size, state and colours instead of anew at each repaint: the same pixels, a fraction of the cost
// of a change of text. Other styles are left as they are.
void CacheLineEditPanels(QWidget* root);

} // namespace codarvine
