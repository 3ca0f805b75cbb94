// The windows in English and in Polish: every text a user can see, walked widget by widget and action by action, and
// the language menu switching live and remembered.
#include "languagefixture.h"

#include "gui/unitpomoc1.h"
#include "reader/pcsctagsource.h"

#include <QApplication>

#include <optional>

namespace {

using namespace languagetest;

// The table is checked by calling StartLanguage directly, so no window is opened and the order of
// the rows does not matter.
TEST(StartLanguage, TheUsersChoiceElseTheSystemsPolishOrEnglish) {
    struct Row {
        std::optional<Language> chosen;
        // A locale name as QLocale takes it; the tests build the system's locale from it, so the
        // result does not depend on the machine that runs them.
        const char* system;
        Language expected;
    };
    // The first four rows have no choice: pl_PL gives Polish, while en_US, de_DE and the bare C
    // locale all give English. The last two set the choice against the system, en over pl_PL and
    // pl over en_GB, to prove that the choice wins.
    const Row rows[] = {
        {std::nullopt, "pl_PL", Language::Polish},       {std::nullopt, "en_US", Language::English},
        {std::nullopt, "de_DE", Language::English},      {std::nullopt, "C", Language::English},
        {Language::English, "pl_PL", Language::English}, {Language::Polish, "en_GB", Language::Polish},
    };
    for (const Row& row : rows) {
        // pl_PL stands in two rows, so on a failure the expected language printed with the trace
        // tells them apart.
        SCOPED_TRACE(row.system);
        EXPECT_EQ(codarvine::StartLanguage(row.chosen, QLocale(QString::fromLatin1(row.system))), row.expected);
    }
}

TEST_F(LanguageTest, EnglishWindowShowsNoPolishText) {
    // As main() does for LANG=en_US.UTF-8 with no language chosen yet.
    openIn(codarvine::StartLanguage(std::nullopt, QLocale(QStringLiteral("en_US"))));
    // The typed code also fills the derived fields: 12345678 hex is 305419896 decimal, padded to
    // ten digits as 0305419896, which the table below expects in Edit8H10D.
    type("EditHex", QStringLiteral("0012345678")); // the fields' hints and the save commands come to life
    // A snapshot: the checks below read this list, so whatever should appear in it must be set in
    // the window before this line.
    const QStringList texts = VisibleTexts(window.get());
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the Polish texts that were found.
    EXPECT_EQ(PolishTexts(texts), QStringList());
    // The check above would also pass for a text that had vanished, so these pairs prove that the
    // English ones are really there, each under its own object name.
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
    // The menu was not used here, so the tick has to follow the language that the window was
    // opened in.
    EXPECT_TRUE(find<QAction>("ActionJezykEnglish")->isChecked());
    EXPECT_FALSE(find<QAction>("ActionJezykPolski")->isChecked());

    // The one message of the window itself: keyboard mode where nothing can type.
    window.reset();
    // The local variable hides the fixture's method of the same name, hence this->.
    TForm1Services services = WithoutReaders(this->services());
    // The factory hands back a null injector, which is how a session that cannot type presents
    // itself to the window.
    services.keyInjector = [] { return std::unique_ptr<codarvine::KeyInjector>(); };
    open(std::move(services));
    find<QAction>("ActionWlaczKlaw")->trigger();
    // This must stop the test on failure, because first() may not be called on an empty list.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(PolishTexts({QStringLiteral("notice | ") + notices.first()}), QStringList());
}

TEST_F(LanguageTest, EnglishAboutWindowHelpAndLicence) {
    // The language goes in before the window is built, since its texts are read straight after
    // construction, without running the event loop.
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
    for (const char* topic :
         {"File › Read cards", "File › After the code", "nothing, Enter or Tab", "PC/SC contactless reader", "pcscd",
          "\"Disconnected\"", "WEG24A", "WEG32A", "Wiegand", "facility code and the card number", "000-255",
          "00000-65535", "File › Open tag dump…", "File › Serial 125 kHz reader…"}) {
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
    // Texts are compared letter for letter, spelling included, so changing a word in the window
    // means changing it here too.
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

    // No language is installed again: the about window takes the Polish that openIn set for the
    // main one.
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

// Chosen in the menu, the language changes every text at once and is remembered; back in Polish the window is as it
// was, text for text.
TEST_F(LanguageTest, MenuSwitchesLiveAndIsRemembered) {
    // Borrowed from the source that the factory below gives away; it may be used only while the
    // window keeps that source alive.
    codarvine::PcscTagSource* pcsc = nullptr;
    TForm1Services services = WithoutReaders(this->services());
    services.readerOptions.pcscSource = [&pcsc] {
        auto source = std::make_unique<codarvine::PcscTagSource>();
        // The address is taken before ownership leaves with the return; moving the unique_ptr does
        // not move the object, so it stays valid.
        pcsc = source.get();
        return source;
    };
    openIn(Language::Polish, std::move(services));
    // Proves that opening the window called the factory; the signal below is emitted through this
    // pointer.
    ASSERT_NE(pcsc, nullptr);
    type("EditHex", QStringLiteral("0012345678"));
    // Emitting the signal by hand stands in for a connected reader, so the test needs no hardware.
    emit pcsc->readersChanged({QStringLiteral("ACS ACR122U 00 00")});
    // The baseline for the way back, taken only after the code and the reader's name are in, so
    // that both switches have values to preserve.
    const QStringList polish = VisibleTexts(window.get());
    ASSERT_TRUE(HasText(polish, "GroupBoxZorvaReader", QStringLiteral("Czytniki PC/SC:\nACS ACR122U 00 00")));

    find<QAction>("ActionJezykEnglish")->trigger();
    // The new texts may come only with the event loop, so the test waits for one known label
    // before it reads the rest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("LabelZorvaReaderState") == QStringLiteral("Disconnected"); }));
    const QStringList english = VisibleTexts(window.get());
    EXPECT_EQ(PolishTexts(english), QStringList());
    // The readers are not announced a second time, so the window has to put the translated heading
    // over the name it already knows.
    EXPECT_TRUE(HasText(english, "GroupBoxZorvaReader", QStringLiteral("PC/SC readers:\nACS ACR122U 00 00")));
    EXPECT_TRUE(HasText(english, "Edit8H10D", QStringLiteral("0305419896"))) << "the values stay";
    EXPECT_TRUE(find<QAction>("ActionJezykEnglish")->isChecked());
    EXPECT_EQ(remembered().language(), Language::English);

    find<QAction>("ActionJezykPolski")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("LabelZorvaReaderState") == QString::fromUtf8("Rozłączony"); }));
    // The whole lists are compared, order and values included, so one text left in English or one
    // lost value fails here.
    EXPECT_EQ(VisibleTexts(window.get()), polish);
    EXPECT_EQ(remembered().language(), Language::Polish);
}

} // namespace
