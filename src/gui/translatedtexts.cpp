#include "gui/translatedtexts.h"

#include "gui/language.h"
#include "outputs/reportfile.h"

#include <QCoreApplication>
#include <QLocale>

#include <array>

namespace codarvine {

namespace {

// The catalogue's descriptions are made of these few captions and words; everything else in them is a chip symbol,
// a size or a frequency. They are translated in the context "ChipDescription".
constexpr std::array kDescriptionWords{
    QT_TRANSLATE_NOOP("ChipDescription", "Symbol"),
    QT_TRANSLATE_NOOP("ChipDescription", "Technologia"),
    QT_TRANSLATE_NOOP("ChipDescription", "Rozmiar kodu"),
    QT_TRANSLATE_NOOP("ChipDescription", "Rozmiar pamieci użytkownika"),
    QT_TRANSLATE_NOOP("ChipDescription", "Zbliżeniowy 125kHz"),
    QT_TRANSLATE_NOOP("ChipDescription", "Zbliżeniowy 13,56MHz"),
    QT_TRANSLATE_NOOP("ChipDescription", "Dotykowy"),
    QT_TRANSLATE_NOOP("ChipDescription", "Posiada wbudowany zegar RTC"),
    QT_TRANSLATE_NOOP("ChipDescription", "Posiada wbudowany termometr"),
};

// A caption or word of the list in the application's language; anything else as it is.
QString descriptionWord(const QString& word) {
    for (const char* known : kDescriptionWords) {
        if (word == QString::fromUtf8(known)) {
            return QCoreApplication::translate("ChipDescription", known);
        }
    }
    return word;
}

QString descriptionLine(const QString& line) {
    const QString separator = QStringLiteral(": ");
    const qsizetype colon = line.indexOf(separator);
    if (colon < 0) {
        return descriptionWord(line);
    }
    return descriptionWord(line.left(colon)) + separator + descriptionWord(line.mid(colon + separator.size()));
}

std::string translatedReportWord(const std::string& word) {
    return QCoreApplication::translate("Report", word.c_str()).toStdString();
}

} // namespace

QString ChipDescriptionText(std::string_view description) {
    const QString lineEnd = QStringLiteral("\r\n");
    QStringList lines =
        QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size())).split(lineEnd);
    for (QString& line : lines) {
        line = descriptionLine(line);
    }
    return lines.join(lineEnd);
}

ReportLabels TranslatedReportLabels() {
    ReportLabels labels = DefaultReportLabels();
    for (std::string* word : {&labels.standard, &labels.data, &labels.normal, &labels.reversed, &labels.generated}) {
        *word = translatedReportWord(*word);
    }
    for (std::string& caption : labels.captions) {
        caption = translatedReportWord(caption);
    }
    return labels;
}

QString TranslatedReportTimestamp(const QDateTime& when) {
    return CurrentLanguage() == Language::English ? UnambiguousReportTimestamp(when)
                                                  : ReportTimestamp(when, QLocale::system());
}

} // namespace codarvine
