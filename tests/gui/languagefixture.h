// What the language tests share: every text a user can see of a window, which of them read as Polish, and a window
// opened in either language (Polish again after each test, as the other tests expect).
#pragma once

#include "mainwindowfixture.h"

#include "gui/language.h"
#include "gui/windowsettings.h"
#include "makerinfo.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace languagetest {

using codarvine::InstallLanguage;
using codarvine::Language;

// A menu's or entry's text as it reads: the "&" before its Alt letter shows as the letter underlined, "&&" as "&".
inline QString Readable(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        shown += text.at(i);
    }
    return shown;
}

// Every text of `root` and the widgets and actions below it that a user can see: captions, titles, texts, hints,
// status tips, list entries and their hints, read-only pages. Each prefixed with where it was found.
inline QStringList VisibleTexts(QWidget* root) {
    QStringList texts;
    const auto add = [&texts](const QObject* where, const QString& text) {
        if (!text.isEmpty()) {
            texts << where->objectName() + QStringLiteral(" | ") + text;
        }
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        add(widget, widget->windowTitle());
        add(widget, widget->toolTip());
        add(widget, widget->statusTip());
        add(widget, widget->whatsThis());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            add(label, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            add(button, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            add(group, group->title());
        } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
            add(menu, Readable(menu->title()));
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            add(edit, edit->text());
            add(edit, edit->placeholderText());
        } else if (auto* page = qobject_cast<QPlainTextEdit*>(widget)) {
            add(page, page->toPlainText());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                add(combo, combo->itemText(i));
                add(combo, combo->itemData(i, Qt::ToolTipRole).toString());
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            add(box, box->text());
            add(box, box->informativeText());
        }
    }
    for (QAction* action : root->findChildren<QAction*>()) {
        add(action, Readable(action->text()));
        add(action, action->toolTip());
        add(action, action->statusTip());
        add(action, action->iconText());
    }
    return texts;
}

// Proper names that stay as they are in every language: the language menu, named in both languages so that it is
// found in either, and the maker's postal address.
inline QString WithoutProperNames(QString text) {
    for (const QString& name : {QStringLiteral("Język / Language"), QStringLiteral("Polski"),
                                QString::fromUtf8(codarvine::maker::kAddress)}) {
        text.remove(name);
    }
    return text;
}

// The texts that read as Polish: a Polish letter, or one of the window's common Polish words.
inline QStringList PolishTexts(const QStringList& texts) {
    static const QRegularExpression polish(
        QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]|\\b(Zapisz|Program|Pomoc|Brak|Nic|Tak|Nie|Kod|Dane|Normalny|Rewersyjny|"
                       "Zamknij|Plik|Pliki|Producent|Umowa|wersja|Czytniki|Wygenerowano|Technologia|Rozmiar|"
                       "Rozłączony|Połączony|Włącz|Wyłącz)\\b|klawiatur|dźwięk|dżwięk"),
        QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    for (const QString& text : texts) {
        if (WithoutProperNames(text.section(QStringLiteral(" | "), 1)).contains(polish)) {
            found << text;
        }
    }
    return found;
}

inline bool HasText(const QStringList& texts, const char* object, const QString& text) {
    return texts.contains(QString::fromLatin1(object) + QStringLiteral(" | ") + text);
}

// A window as a user of either language starts it; Polish again after each test, as the other tests expect.
class LanguageTest : public MainWindowTest {
protected:
    void SetUp() override {}
    void TearDown() override {
        window.reset();
        InstallLanguage(*QCoreApplication::instance(), Language::Polish);
    }
    // Opens the window in `language`, installed the way the program's start does it.
    void openIn(Language language, TForm1Services services) {
        ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), language));
        open(std::move(services));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void openIn(Language language) { openIn(language, WithoutReaders(this->services())); }

    // What the window remembered, read as the next start reads it.
    codarvine::WindowSettings remembered() {
        return codarvine::WindowSettings(
            std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("window.ini")), QSettings::IniFormat));
    }
};

} // namespace languagetest
