// The windows in English and in Polish: every text a user can see, walked widget by widget and action by action,
// the language menu switching live and remembered, the report in the window's language, Qt's own save dialog.
#include "mainwindowfixture.h"

#include "filebytes.h"

#include "conversion/chipcatalogue.h"
#include "gui/language.h"
#include "gui/reportdialogs.h"
#include "gui/translatedtexts.h"
#include "gui/unitpomoc1.h"
#include "gui/windowsettings.h"
#include "makerinfo.h"
#include "outputs/reportfile.h"
#include "reader/pcsctagsource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

namespace {

using codarvine::InstallLanguage;
using codarvine::Language;

// A menu's or entry's text as it reads: the "&" before its Alt letter shows as the letter underlined, "&&" as "&".
QString Readable(const QString& text) {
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
QStringList VisibleTexts(QWidget* root) {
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
QString WithoutProperNames(QString text) {
    for (const QString& name : {QStringLiteral("Język / Language"), QStringLiteral("Polski"),
                                QString::fromUtf8(codarvine::maker::kAddress)}) {
        text.remove(name);
    }
    return text;
}

// The texts that read as Polish: a Polish letter, or one of the window's common Polish words.
QStringList PolishTexts(const QStringList& texts) {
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

bool HasText(const QStringList& texts, const char* object, const QString& text) {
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

TEST(StartLanguage, TheUsersChoiceElseTheSystemsPolishOrEnglish) {
    struct Row {
        std::optional<Language> chosen;
        const char* system;
        Language expected;
    };
    const Row rows[] = {
        {std::nullopt, "pl_PL", Language::Polish},       {std::nullopt, "en_US", Language::English},
        {std::nullopt, "de_DE", Language::English},      {std::nullopt, "C", Language::English},
        {Language::English, "pl_PL", Language::English}, {Language::Polish, "en_GB", Language::Polish},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.system);
        EXPECT_EQ(codarvine::StartLanguage(row.chosen, QLocale(QString::fromLatin1(row.system))), row.expected);
    }
}

TEST_F(LanguageTest, EnglishWindowShowsNoPolishText) {
    // As main() does for LANG=en_US.UTF-8 with no language chosen yet.
    openIn(codarvine::StartLanguage(std::nullopt, QLocale(QStringLiteral("en_US"))));
    type("EditHex", QStringLiteral("0012345678")); // the fields' hints and the save commands come to life
    const QStringList texts = VisibleTexts(window.get());
    EXPECT_EQ(PolishTexts(texts), QStringList());
    for (const auto& [object, text] :
         {std::pair{"BitBtnZapisz", "Save"}, std::pair{"BitBtnZamknij", "Close"}, std::pair{"MenuItemProgram", "File"},
          std::pair{"MenuItemPomoc", "Help"}, std::pair{"MenuItemZapisz", "Save results"},
          std::pair{"ActionWylaczDzwiek", "Sound off"}, std::pair{"ActionWlaczKlaw", "Keyboard on"},
          std::pair{"MenuItemPoWpisaniu", "After the code"}, std::pair{"ActionPoWpisaniuNic", "Nothing"},
          std::pair{"LabelZorvaReaderState", "Disconnected"}, std::pair{"LabelDane", "Data [hex]:"},
          std::pair{"LabelHex", "Code [hex]"}, std::pair{"LabelNormalny", "Normal"},
          std::pair{"LabelRewersyjny", "Reversed"}, std::pair{"Label8H10D", "8H10D"},
          std::pair{"GroupBoxZorvaReader", "Zorva Reader"}, std::pair{"Edit8H10D", "0305419896"}}) {
        EXPECT_TRUE(HasText(texts, object, QString::fromUtf8(text))) << object << " " << text;
    }
    EXPECT_TRUE(HasText(texts, "LabelCopyright", QString::fromUtf8(codarvine::maker::kNoticeEnglish)));
    EXPECT_TRUE(HasText(texts, "ComboBoxStandard",
                        QStringLiteral("Technology: Contactless 125kHz\r\nCode size: 8B\r\nUser memory size: -")));
    EXPECT_TRUE(find<QAction>("ActionJezykEnglish")->isChecked());
    EXPECT_FALSE(find<QAction>("ActionJezykPolski")->isChecked());

    // The one message of the window itself: keyboard mode where nothing can type.
    window.reset();
    TForm1Services services = WithoutReaders(this->services());
    services.keyInjector = [] { return std::unique_ptr<codarvine::KeyInjector>(); };
    open(std::move(services));
    find<QAction>("ActionWlaczKlaw")->trigger();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(PolishTexts({QStringLiteral("notice | ") + notices.first()}), QStringList());
}

TEST_F(LanguageTest, EnglishAboutWindowHelpAndLicence) {
    ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), Language::English));
    TFormPomoc about;
    const QStringList texts = VisibleTexts(&about);
    EXPECT_EQ(PolishTexts(texts), QStringList());
    EXPECT_TRUE(HasText(texts, "TFormPomoc", QStringLiteral("Codarvine RFID - about")));
    EXPECT_TRUE(HasText(texts, "GroupBoxLicencja", QStringLiteral("Licence agreement")));
    const QString version = QStringLiteral("Codarvine RFID, version %1.%2.")
                                .arg(codarvine::maker::kVersionMajor)
                                .arg(codarvine::maker::kVersionMinor);
    EXPECT_TRUE(HasText(texts, "LabelWersja", version));
    const QString help = about.findChild<QPlainTextEdit*>(QStringLiteral("MemoObsluga"))->toPlainText();
    EXPECT_TRUE(help.contains(QStringLiteral("Keyboard on"))) << "the help names the menu's English command";
    const QStringList lines = help.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(19), QString()) << "the maker's text keeps its 19 lines, the rest follows";
    EXPECT_EQ(lines.value(20), QStringLiteral("List of cards read."));
    // The parts beyond the maker's text, with the English menus' names.
    for (const char* topic : {"File › Read cards", "File › After the code", "nothing, Enter or Tab",
                              "PC/SC contactless reader", "pcscd", "\"Disconnected\"", "WEG24A", "WEG32A", "Wiegand",
                              "facility code and the card number", "000-255", "00000-65535"}) {
        EXPECT_TRUE(help.contains(QString::fromUtf8(topic))) << topic;
    }
    const QString licence = about.findChild<QPlainTextEdit*>(QStringLiteral("MemoLicencja"))->toPlainText();
    EXPECT_TRUE(licence.startsWith(
        QStringLiteral("  This English text is a translation; the Polish licence agreement is the binding one.")))
        << licence.toStdString();
    // The description's paragraph break stays CR LF, as in Polish.
    EXPECT_TRUE(
        about.findChild<QLabel*>(QStringLiteral("LabelOprogramie"))->text().contains(QStringLiteral(".\r\nSince")));
}

TEST_F(LanguageTest, PolishWindowsKeepTheirTexts) {
    openIn(Language::Polish);
    const QStringList texts = VisibleTexts(window.get());
    for (const auto& [object, text] : {std::pair{"BitBtnZapisz", "Zapisz"},
                                       std::pair{"BitBtnZamknij", "Zamknij"},
                                       std::pair{"MenuItemProgram", "Program"},
                                       std::pair{"MenuItemPomoc", "Pomoc"},
                                       std::pair{"MenuItemZapisz", "Zapisz wyniki"},
                                       std::pair{"ActionWylaczDzwiek", "Wyłącz dżwięk"},
                                       std::pair{"ActionWlaczDzwiek", "Włącz dżwięk"},
                                       std::pair{"ActionWlaczKlaw", "Włącz klawiaturę"},
                                       std::pair{"ActionWylaczKlaw", "Wyłącz klawiaturę"},
                                       std::pair{"MenuItemPoWpisaniu", "Po wpisaniu kodu"},
                                       std::pair{"ActionPoWpisaniuNic", "Nic"},
                                       std::pair{"LabelZorvaReaderState", "Rozłączony"},
                                       std::pair{"LabelStandard", "Standard / chip:"},
                                       std::pair{"LabelDane", "Dane [hex]:"},
                                       std::pair{"LabelHex", "Kod [hex]"},
                                       std::pair{"LabelNormalny", "Normalny"},
                                       std::pair{"LabelRewersyjny", "Rewersyjny"},
                                       std::pair{"MenuItemJezyk", "Język / Language"},
                                       std::pair{"ActionJezykPolski", "Polski"},
                                       std::pair{"ActionJezykEnglish", "English"}}) {
        EXPECT_TRUE(HasText(texts, object, QString::fromUtf8(text))) << object << " " << text;
    }
    EXPECT_TRUE(HasText(texts, "LabelCopyright", QString::fromUtf8(codarvine::maker::kNotice)));
    EXPECT_TRUE(HasText(texts, "ComboBoxStandard",
                        QString::fromUtf8("Technologia: Zbliżeniowy 125kHz\r\nRozmiar kodu: 8B\r\n"
                                          "Rozmiar pamieci użytkownika: -")));
    EXPECT_TRUE(find<QAction>("ActionJezykPolski")->isChecked());

    TFormPomoc about;
    const QStringList aboutTexts = VisibleTexts(&about);
    EXPECT_TRUE(HasText(aboutTexts, "TFormPomoc", QStringLiteral("Codarvine RFID - o programie")));
    EXPECT_TRUE(HasText(aboutTexts, "GroupBoxObsluga", QString::fromUtf8("Obsługa")));
    EXPECT_TRUE(HasText(aboutTexts, "GroupBoxLicencja", QStringLiteral("Umowa licencyjna")));
    EXPECT_TRUE(HasText(aboutTexts, "GroupBoxProducent", QStringLiteral("Producent")));
    EXPECT_TRUE(about.findChild<QPlainTextEdit*>(QStringLiteral("MemoLicencja"))
                    ->toPlainText()
                    .startsWith(QString::fromUtf8("  Program Codarvine RFID jest udostępniany bezpłatnie.")));
}

// Every chip description reads English in the English window and is the catalogue's own text in the Polish one.
TEST_F(LanguageTest, ChipDescriptionsFollowTheLanguage) {
    const codarvine::ChipCatalogue catalogue = codarvine::BuildChipCatalogue();
    ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), Language::English));
    for (const codarvine::tPozycjaKarta& entry : catalogue) {
        SCOPED_TRACE(entry.Name);
        const QString english = codarvine::ChipDescriptionText(entry.Description);
        EXPECT_EQ(PolishTexts({QStringLiteral("description | ") + english}), QStringList());
        EXPECT_EQ(english.count(QStringLiteral("\r\n")), QString::fromStdString(entry.Description).count("\r\n"));
    }
    ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), Language::Polish));
    for (const codarvine::tPozycjaKarta& entry : catalogue) {
        EXPECT_EQ(codarvine::ChipDescriptionText(entry.Description).toStdString(), entry.Description);
    }
}

// The reader group's hint for every failure and for the PC/SC readers, in English.
TEST_F(LanguageTest, ReaderGroupHintsInEnglish) {
    using codarvine::AccessFailure;
    using codarvine::AccessProblem;
    ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), Language::English));
    for (const AccessProblem problem :
         {AccessProblem::NotOpened, AccessProblem::SwitchedToPort, AccessProblem::NoPermission, AccessProblem::Busy,
          AccessProblem::PortGone, AccessProblem::Lost, AccessProblem::Other}) {
        const AccessFailure failure{problem, "/dev/ttyUSB0", "FT_IO_ERROR"};
        const QString hint = codarvine::ReaderGroupHint(failure, {QStringLiteral("ACS ACR122U 00 00")});
        SCOPED_TRACE(hint.toStdString());
        EXPECT_EQ(PolishTexts({QStringLiteral("hint | ") + hint}), QStringList());
        EXPECT_TRUE(hint.endsWith(QStringLiteral("\n\nPC/SC readers:\nACS ACR122U 00 00")));
        EXPECT_FALSE(hint.contains(QLatin1Char('%'))) << "every value in its place";
        EXPECT_NE(hint, QString::fromStdString(codarvine::FailureText(failure)));
    }
    EXPECT_EQ(codarvine::ReaderGroupHint({AccessProblem::Busy, "/dev/ttyUSB0", ""}, {}),
              QStringLiteral("Cannot open /dev/ttyUSB0: the port is in use by another program."));
}

// Chosen in the menu, the language changes every text at once and is remembered; back in Polish the window is as it
// was, text for text.
TEST_F(LanguageTest, MenuSwitchesLiveAndIsRemembered) {
    codarvine::PcscTagSource* pcsc = nullptr;
    TForm1Services services = WithoutReaders(this->services());
    services.readerOptions.pcscSource = [&pcsc] {
        auto source = std::make_unique<codarvine::PcscTagSource>();
        pcsc = source.get();
        return source;
    };
    openIn(Language::Polish, std::move(services));
    ASSERT_NE(pcsc, nullptr);
    type("EditHex", QStringLiteral("0012345678"));
    emit pcsc->readersChanged({QStringLiteral("ACS ACR122U 00 00")});
    const QStringList polish = VisibleTexts(window.get());
    ASSERT_TRUE(HasText(polish, "GroupBoxZorvaReader", QStringLiteral("Czytniki PC/SC:\nACS ACR122U 00 00")));

    find<QAction>("ActionJezykEnglish")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("LabelZorvaReaderState") == QStringLiteral("Disconnected"); }));
    const QStringList english = VisibleTexts(window.get());
    EXPECT_EQ(PolishTexts(english), QStringList());
    EXPECT_TRUE(HasText(english, "GroupBoxZorvaReader", QStringLiteral("PC/SC readers:\nACS ACR122U 00 00")));
    EXPECT_TRUE(HasText(english, "Edit8H10D", QStringLiteral("0305419896"))) << "the values stay";
    EXPECT_TRUE(find<QAction>("ActionJezykEnglish")->isChecked());
    EXPECT_EQ(remembered().language(), Language::English);

    find<QAction>("ActionJezykPolski")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("LabelZorvaReaderState") == QString::fromUtf8("Rozłączony"); }));
    EXPECT_EQ(VisibleTexts(window.get()), polish);
    EXPECT_EQ(remembered().language(), Language::Polish);
}

// Saved from the English window the report's words are English, its columns straight and its date year first with four
// digits; from the Polish window it is byte for byte the report of before.
TEST_F(LanguageTest, ReportFollowsTheWindowsLanguage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray head = QByteArray("                   Codarvine RFID\r\n\r\n                   ") +
                            codarvine::maker::kWebHost + "\r\n\r\nStandard/chip: Unique 125 kHz (EM4100)\r\n\r\n";
    struct Row {
        Language language;
        QByteArray body;
        QByteArray stamp; // the date in the Polish report as the system writes it, as ever
    };
    const Row rows[] = {
        {Language::English,
         "   Data [hex]: FF80032992A63E30\r\n"
         "\r\n"
         "                     Normal             Reversed\r\n"
         "Code [hex]:           0012345678           7856341200\r\n"
         "      6H8D:             03430008             03412480\r\n"
         "      8H8D:             05419896             46253056\r\n"
         "     8H10D:           0305419896           1446253056\r\n"
         "     9H10D:           0305419896           5805991424\r\n"
         "     10H7D:              5419896              2328576\r\n"
         "    10H13D:        0000305419896        0516842328576\r\n"
         "    12H15D:      000000305419896      000516842328576\r\n"
         "    14H17D:    00000000305419896    00000516842328576\r\n"
         "    16H20D: 00000000000305419896 00000000516842328576\r\n"
         "    WEG24A:            052,22136            052,04608\r\n"
         "    WEG32A:          04660,22136          22068,04608\r\n"
         "\r\n"
         "Generated: ",
         "2026-12-16 10:11:12"},
        {Language::Polish,
         "   Dane [hex]: FF80032992A63E30\r\n"
         "\r\n"
         "                  Normalny           Rewersyjny\r\n"
         "Kod [hex]:           0012345678           7856341200\r\n"
         "     6H8D:             03430008             03412480\r\n"
         "     8H8D:             05419896             46253056\r\n"
         "    8H10D:           0305419896           1446253056\r\n"
         "    9H10D:           0305419896           5805991424\r\n"
         "    10H7D:              5419896              2328576\r\n"
         "   10H13D:        0000305419896        0516842328576\r\n"
         "   12H15D:      000000305419896      000516842328576\r\n"
         "   14H17D:    00000000305419896    00000516842328576\r\n"
         "   16H20D: 00000000000305419896 00000000516842328576\r\n"
         "   WEG24A:            052,22136            052,04608\r\n"
         "   WEG32A:          04660,22136          22068,04608\r\n"
         "\r\n"
         "Wygenerowano: ",
         codarvine::ReportTimestamp(now, QLocale::system()).toUtf8()},
    };
    openIn(Language::Polish);
    type("EditHex", QStringLiteral("0012345678"));
    for (const Row& row : rows) {
        // Switched in the menu, as a user does, with the typed values kept.
        find<QAction>(row.language == Language::English ? "ActionJezykEnglish" : "ActionJezykPolski")->trigger();
        const QString path =
            dir.filePath(row.language == Language::English ? QStringLiteral("en.txt") : QStringLiteral("pl.txt"));
        dialogs->answerFile = path;
        QTest::mouseClick(find<QPushButton>("BitBtnZapisz"), Qt::LeftButton);
        ASSERT_EQ(dialogs->saved.isEmpty() ? QString() : dialogs->saved.last(), path);
        EXPECT_EQ(ReadAll(path), head + row.body + row.stamp + "\r\n");
    }
}

// The save question and messages in English; Qt's own save dialog, as it shows on a desktop without a native one,
// in English too.
TEST_F(LanguageTest, SaveDialogsInEnglish) {
    ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), Language::English));
    QWidget owner;
    QStringList texts = VisibleTexts(codarvine::MakeOverwriteQuestion(&owner).get()) +
                        VisibleTexts(codarvine::MakeSavedMessage(&owner, QStringLiteral("/tmp/a.txt")).get()) +
                        VisibleTexts(codarvine::MakeSaveErrorMessage(&owner, QStringLiteral("Disk full")).get());
    EXPECT_EQ(PolishTexts(texts), QStringList());
    EXPECT_TRUE(texts.contains(QStringLiteral(" | Replace the file?")));
    EXPECT_TRUE(texts.contains(QStringLiteral(" | Yes")));
    EXPECT_TRUE(texts.contains(QStringLiteral(" | No")));

    QStringList dialogTexts;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        watch.stop();
        dialogTexts = VisibleTexts(dialog);
        dialog->reject();
    });
    watch.start();
    EXPECT_EQ(codarvine::MakeQtReportDialogs()->chooseFile(&owner, QStringLiteral("Mifare 4B 04A1B2C3")), std::nullopt);
    ASSERT_FALSE(dialogTexts.isEmpty()) << "the save dialog was shown";
    EXPECT_EQ(PolishTexts(dialogTexts), QStringList());
    EXPECT_FALSE(dialogTexts.filter(QStringLiteral("Text files (*.txt)")).isEmpty())
        << dialogTexts.join('\n').toStdString();
    EXPECT_FALSE(dialogTexts.filter(QRegularExpression(QStringLiteral("\\| (&)?Save$"))).isEmpty())
        << dialogTexts.join('\n').toStdString();
}

} // namespace
