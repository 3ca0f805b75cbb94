// The main window from the keyboard alone: a letter on every menu and entry in both languages, Alt with a menu's
// letter, Ctrl+S, the keys that close, F10, Alt keys that type nothing into a field, and the focus frame drawn at the
// start and after a click.
#include "mainwindowfixture.h"

#include "gui/language.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include <map>

namespace {

using codarvine::InstallLanguage;
using codarvine::Language;

// What is wrong with the letters of `actions` as one menu shows them: a visible entry without a letter, or two with the
// same letter. Empty when nothing is.
QStringList LetterProblems(const QString& menu, const QList<QAction*>& actions) {
    QStringList problems;
    std::map<QKeySequence, QString> taken;
    for (const QAction* entry : actions) {
        if (entry->isSeparator() || !entry->isVisible()) {
            continue;
        }
        const QKeySequence letter = QKeySequence::mnemonic(entry->text());
        if (letter.isEmpty()) {
            problems << menu + QStringLiteral(": no letter on \"") + entry->text() + QLatin1Char('"');
        } else if (const auto [at, fresh] = taken.emplace(letter, entry->text()); !fresh) {
            problems << menu + QStringLiteral(": \"") + entry->text() + QStringLiteral("\" and \"") + at->second +
                            QStringLiteral("\" share ") + letter.toString();
        }
    }
    return problems;
}

// The problems of the menu bar and of every menu below it, submenus included.
QStringList AllLetterProblems(QMainWindow& window) {
    QStringList problems = LetterProblems(QStringLiteral("menu bar"), window.menuBar()->actions());
    for (const QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
        problems += LetterProblems(menu->title(), menu->actions());
    }
    return problems;
}

class KeyboardAccessTest : public MainWindowTest {
protected:
    void SetUp() override {}
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        window.reset();
        InstallLanguage(*QCoreApplication::instance(), Language::Polish);
    }
    void openIn(Language language) {
        ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), language));
        TForm1Services services = WithoutReaders(this->services());
        services.showAbout = [this](TFormPomoc& about) { aboutWindows << &about; };
        open(std::move(services));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QMenu* openMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
};

// Every entry that can show has a letter of its own in its menu, in each state of the switches and in each language.
TEST_F(KeyboardAccessTest, EveryMenuEntryHasALetterOfItsOwnInBothLanguages) {
    for (const Language language : {Language::Polish, Language::English}) {
        SCOPED_TRACE(codarvine::LanguageCode(language));
        openIn(language);
        ASSERT_GE(window->menuBar()->findChildren<QMenu*>().size(), 3);
        // Each switch shows one entry of its pair: both of each are seen, whatever state the window starts in.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(AllLetterProblems(*window), QStringList()) << "pass " << pass;
            for (const auto& [off, on] : {std::pair{"MenuItemDzwiekWyl", "MenuItemDzwiekWl"},
                                          std::pair{"MenuItemKlawiaturaWylacz", "MenuItemKlawiaturaWlacz"}}) {
                action(action(off)->isVisible() ? off : on)->trigger();
            }
        }
    }
}

// Alt with a menu's letter opens it, from a field with the focus; "Pomoc" / Help is a command and opens the help.
TEST_F(KeyboardAccessTest, AltWithTheMenusLetterOpensIt) {
    struct Row {
        Language language;
        Qt::Key letter;
        const char* menu; // null: the help command
    };
    const Row rows[] = {
        {Language::Polish, Qt::Key_P, "MenuItemProgram"}, {Language::Polish, Qt::Key_J, "MenuItemJezyk"},
        {Language::Polish, Qt::Key_C, nullptr},           {Language::English, Qt::Key_F, "MenuItemProgram"},
        {Language::English, Qt::Key_L, "MenuItemJezyk"},  {Language::English, Qt::Key_H, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(codarvine::LanguageCode(row.language)) + " Alt+" +
                     QKeySequence(row.letter).toString().toStdString());
        openIn(row.language);
        edit("EditHex")->setFocus();
        QTest::keyClick(edit("EditHex"), row.letter, Qt::AltModifier);
        if (row.menu == nullptr) {
            EXPECT_EQ(aboutWindows.size(), 1);
            aboutWindows.clear();
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() != nullptr; }));
            EXPECT_EQ(openMenu()->objectName(), QString::fromLatin1(row.menu));
            openMenu()->close();
        }
        EXPECT_EQ(text("EditHex"), QString()) << "the letter is not typed";
    }
}

// An Alt key that no menu takes is no digit for a field and no letter for the standard list.
TEST_F(KeyboardAccessTest, AnAltKeyNoMenuTakesTypesNothing) {
    openIn(Language::Polish);
    auto* combo = find<QComboBox>("ComboBoxStandard");
    for (const char* field : {"EditHex", "EditDane", "Edit8H10D"}) {
        SCOPED_TRACE(field);
        edit(field)->setFocus();
        for (const Qt::Key key : {Qt::Key_F, Qt::Key_A, Qt::Key_1}) {
            QTest::keyClick(edit(field), key, Qt::AltModifier);
            QTest::keyClick(edit(field), key, Qt::AltModifier | Qt::ShiftModifier);
        }
        EXPECT_EQ(text(field), QString());
    }
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(combo->currentIndex(), 0) << combo->currentText().toStdString();
    // Without Alt the keys type as ever.
    type("EditHex", QStringLiteral("1f"));
    EXPECT_EQ(text("EditHex"), QStringLiteral("1F"));
}

// Ctrl+S saves the report from wherever the focus is, once there is something to save.
TEST_F(KeyboardAccessTest, CtrlSSavesTheReport) {
    openIn(Language::Polish);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    dialogs->answerFile = dir.filePath(QStringLiteral("raport.txt"));
    EXPECT_TRUE(action("MenuItemZapisz")->shortcuts().contains(QKeySequence(QKeySequence::Save)));

    QTest::keyClick(find<QComboBox>("ComboBoxStandard"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs->proposed.isEmpty()) << "nothing to save yet";

    type("EditHex", QStringLiteral("0012345678"));
    QTest::keyClick(edit("EditHex"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs->saved, QStringList{dir.filePath(QStringLiteral("raport.txt"))});
    EXPECT_EQ(text("EditHex"), QStringLiteral("0012345678")) << "Ctrl+S is no character for the field";
}

// The desktop's keys for quitting and for closing a window both end the program, from a field with the focus.
TEST_F(KeyboardAccessTest, TheDesktopsCloseKeysClose) {
    QList<QKeySequence> expected = QKeySequence::keyBindings(QKeySequence::Quit);
    expected += QKeySequence::keyBindings(QKeySequence::Close);
    ASSERT_FALSE(expected.isEmpty());
    for (const QKeySequence& key : expected) {
        SCOPED_TRACE(key.toString().toStdString());
        openIn(Language::Polish);
        EXPECT_TRUE(action("MenuItemWyjscie")->shortcuts().contains(key));
        edit("EditHex")->setFocus();
        QTest::keySequence(edit("EditHex"), key);
        EXPECT_FALSE(window->isVisible());
    }
}

#if !defined(Q_OS_WIN)
// F10 opens the first menu with the keyboard in it: Down and Enter run its first entry.
TEST_F(KeyboardAccessTest, F10OpensTheFirstMenu) {
    for (const Language language : {Language::Polish, Language::English}) {
        SCOPED_TRACE(codarvine::LanguageCode(language));
        openIn(language);
        edit("EditHex")->setFocus();
        QTest::keyClick(edit("EditHex"), Qt::Key_F10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() != nullptr; }));
        EXPECT_EQ(openMenu()->objectName(), QStringLiteral("MenuItemProgram"));
        QTest::keyClick(openMenu(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return openMenu() == nullptr; }));
        EXPECT_EQ(text("EditHex"), QString());
    }
}
#endif

// An image of `control` as it is drawn now.
QImage Drawn(QWidget* control) {
    return control->grab().toImage();
}

// The control with the focus is framed, however the focus came: the standard list at the start (its typed letters
// change the standard), a button or the list after a click.
TEST_F(KeyboardAccessTest, TheFocusedControlIsFramedFromTheStart) {
    openIn(Language::Polish);
    auto* combo = find<QComboBox>("ComboBoxStandard");
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->hasFocus(); })) << "the window starts on the standard list";
    const QImage focused = Drawn(combo);
    edit("EditDane")->setFocus(Qt::MouseFocusReason);
    ASSERT_FALSE(combo->hasFocus());
    EXPECT_NE(Drawn(combo), focused) << "the list with the focus looks the same as without it";

    for (const char* name : {"ComboBoxStandard", "BitBtnZamknij"}) {
        SCOPED_TRACE(name);
        QWidget* control = find<QWidget>(name);
        edit("EditDane")->setFocus(Qt::MouseFocusReason);
        const QImage without = Drawn(control);
        control->setFocus(Qt::MouseFocusReason); // as a click gives it
        ASSERT_TRUE(control->hasFocus());
        EXPECT_NE(Drawn(control), without);
    }
}

} // namespace
