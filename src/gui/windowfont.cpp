/*
 * Sizes the font in pixels, so point-to-dpi scaling does not apply.
 */
#include "gui/windowfont.h"

namespace codarvine {

QFont WindowFont() {
    QFont form(QStringLiteral("Arial"));
    form.setPixelSize(11);
    return form;
}

} // namespace codarvine
