/*
 * Shifts the direct children of layout-free group boxes by the contents origin.
 */
#include "gui/groupboxcontrols.h"

#include <QGroupBox>
#include <QLayout>

namespace codarvine {

void PlaceGroupBoxControls(QWidget* root) {
    for (QGroupBox* group : root->findChildren<QGroupBox*>()) {
        if (group->layout() != nullptr) {
            continue;
        }
        const QPoint origin = group->contentsRect().topLeft();
        for (QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // With origin (9, 20), a control designed at (8, 4) lands at (17, 24).
            child->move(child->pos() + origin);
        }
    }
}

} // namespace codarvine
