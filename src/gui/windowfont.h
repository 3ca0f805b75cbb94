// The windows' own font: their layouts are fixed in pixels, designed at 96 dpi, so they bring it rather than taking
// the desktop's.
#pragma once

#include <QFont>

namespace codarvine {

QFont WindowFont();

} // namespace codarvine
