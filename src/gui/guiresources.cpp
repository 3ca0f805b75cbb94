#include "gui/guiresources.h"

#include <QtCore/QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitResourcesOnce() {
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(licence);
}

namespace codarvine {

void InitGuiResources() {
    static const bool done = (InitResourcesOnce(), true);
    (void)done;
}

} // namespace codarvine
