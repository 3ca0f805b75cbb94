// The texts that come from the Qt-free layers (the chip catalogue's descriptions, the report's words), in the
// application's language: Polish as written, or their translation where one is installed.
#pragma once

#include "conversion/chipcatalogue.h"
#include "outputs/reportformat.h"

#include <QDateTime>
#include <QString>

namespace codarvine {

// A chip standard's description as the list's hint, line by line (lines parted by CR LF): its captions
// ("Technologia", "Rozmiar kodu", ...) and its words (the technology, the built-in clock or thermometer) translated;
// chip symbols and sizes as they are.
QString ChipDescriptionText(const ChipDescription& description);

// The report's own words in the application's language.
ReportLabels TranslatedReportLabels();

// The report's time of saving in the application's language: in Polish as the system's settings write it, as ever;
// in English year first with four digits, which no reader can take for another day.
QString TranslatedReportTimestamp(const QDateTime& when);

} // namespace codarvine
