#include "gui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace codarvine {

namespace {

// The translators this program installed, found again among the application's children to be replaced.
const QString kTranslatorName = QStringLiteral("codarvine-translator");
// The installed language is kept with the translators it belongs to.
const char* const kLanguageProperty = "codarvineLanguage";

bool installTranslator(QCoreApplication& application, const QString& file, const QString& folder) {
    auto* translator = new QTranslator(&application);
    translator->setObjectName(kTranslatorName);
    if (!translator->load(file, folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace

Language SystemLanguage(const QLocale& system) {
    return system.language() == QLocale::Polish ? Language::Polish : Language::English;
}

Language StartLanguage(std::optional<Language> chosen, const QLocale& system) {
    return chosen.value_or(SystemLanguage(system));
}

bool InstallLanguage(QCoreApplication& application, Language language) {
    // Set first: each translator removed or installed tells the windows, which ask for the language then.
    application.setProperty(kLanguageProperty, static_cast<int>(language));
    for (QTranslator* old : application.findChildren<QTranslator*>(kTranslatorName, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (language == Language::Polish) {
        // The program's texts are Polish as written; only Qt's own need their translation.
        return installTranslator(application, QStringLiteral("qtbase_pl"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    // Qt's own texts are English as written. A build without the translation stays Polish throughout rather than
    // mixing the two.
    if (!installTranslator(application, QStringLiteral("codarvine_en"), QStringLiteral(":/i18n"))) {
        InstallLanguage(application, Language::Polish);
        return false;
    }
    return true;
}

Language CurrentLanguage() {
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return Language::Polish;
    }
    const QVariant installed = application->property(kLanguageProperty);
    return installed.isValid() && installed.toInt() == static_cast<int>(Language::English) ? Language::English
                                                                                           : Language::Polish;
}

const char* LanguageCode(Language language) {
    return language == Language::English ? "en" : "pl";
}

std::optional<Language> LanguageFromCode(const QString& code) {
    for (const Language language : {Language::Polish, Language::English}) {
        if (code == QLatin1String(LanguageCode(language))) {
            return language;
        }
    }
    return std::nullopt;
}

} // namespace codarvine
