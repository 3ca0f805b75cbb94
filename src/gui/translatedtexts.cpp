/*
 * Turns the words of the chip catalogue and the report into texts in the application's language.
 * Each word serves as its own key: translate() gives back the source text when no translation is
 * installed, so Polish passes through unchanged. Descriptions and labels are translated anew at
 * each call, and no result is kept here.
 */
#include "gui/translatedtexts.h"

#include "gui/language.h"
#include "outputs/reportfile.h"

#include <QCoreApplication>
#include <QLocale>

#include <array>

namespace codarvine {

namespace {

// The catalogue's captions and words, translated in the context "ChipDescription"; listed here for the translation
// tools, which read no other layer's sources.
[[maybe_unused]] constexpr std::array kDescriptionWords{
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

// A string_view need not end in a null, which translate() requires, hence the copy into a string.
QString descriptionWord(std::string_view word) {
    return QCoreApplication::translate("ChipDescription", std::string(word).c_str());
}

std::string translatedReportWord(const std::string& word) {
    return QCoreApplication::translate("Report", word.c_str()).toStdString();
}

} // namespace

QString ChipDescriptionText(const ChipDescription& description) {
    QStringList lines;
    for (const DescriptionLine& line : DescriptionLines(description)) {
        // Only values marked as words are looked up; a symbol or size is decoded from UTF-8 as it
        // stands.
        const QString value = line.valueIsWord
                                  ? descriptionWord(line.value)
                                  : QString::fromUtf8(line.value.data(), static_cast<qsizetype>(line.value.size()));
        // A line without a caption shows its value alone; otherwise the two are joined, as in
        // "Technologia: Dotykowy".
        lines << (line.caption.empty() ? value : descriptionWord(line.caption) + QStringLiteral(": ") + value);
    }
    return lines.join(QStringLiteral("\r\n"));
}

ReportLabels TranslatedReportLabels() {
    ReportLabels labels = DefaultReportLabels();
    // The list holds pointers to the members of `labels`, so each assignment replaces the word in
    // the copy that is returned.
    for (std::string* word : {&labels.standard, &labels.data, &labels.normal, &labels.reversed, &labels.generated}) {
        *word = translatedReportWord(*word);
    }
    for (std::string& caption : labels.captions) {
        caption = translatedReportWord(caption);
    }
    return labels;
}

QString TranslatedReportTimestamp(const QDateTime& when) {
    // Any language other than English takes the second branch, whose format follows the system's
    // locale and not the language chosen in the program.
    return CurrentLanguage() == Language::English ? UnambiguousReportTimestamp(when)
                                                  : ReportTimestamp(when, QLocale::system());
}

} // namespace codarvine
