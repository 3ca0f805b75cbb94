// The language of the windows: Polish, the language the program is written in, or English from its translation
// file. Qt's own dialogs (file dialog, standard buttons, context menus) follow from the system's Qt translations.
#pragma once

#include <QLocale>

#include <optional>

class QCoreApplication;

namespace codarvine {

enum class Language {
    Polish,
    English,
};

// The language a user of this system expects: Polish for a Polish locale, English for every other.
Language SystemLanguage(const QLocale& system = QLocale::system());

// The language the program starts in: the one the user chose, else the system's.
Language StartLanguage(std::optional<Language> chosen, const QLocale& system = QLocale::system());

// Puts `language`'s texts in place of those installed before, for every window of `application`; the windows hear
// it as a language change. Returns false when a translation file is missing: the program's own English is compiled
// in, Qt's Polish comes from the system (qt6-translations-l10n); where it is missing Qt's dialogs stay English.
bool InstallLanguage(QCoreApplication& application, Language language);

// The language installed last (Polish before any).
Language CurrentLanguage();

// The name under which a language is remembered ("pl", "en") and back; nothing for a name not understood.
const char* LanguageCode(Language language);
std::optional<Language> LanguageFromCode(const QString& code);

} // namespace codarvine
