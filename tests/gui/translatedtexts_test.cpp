// The texts that come from the layers below the windows in the window's language: the chip descriptions of the
// standard list's hint, the reader group's hint, the saved report, and the save dialogs.
#include "languagefixture.h"

#include "em4100report.h"
#include "filebytes.h"

#include "conversion/chipcatalogue.h"
#include "gui/reportdialogs.h"
#include "gui/translatedtexts.h"
#include "outputs/reportfile.h"
#include "reader/accessfailure.h"
#include "reader/readersession.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>

#include <optional>

namespace {

using namespace languagetest;

// Every chip description reads English in the English window and is the catalogue's own text in the Polish one.
TEST_F(LanguageTest, ChipDescriptionsFollowTheLanguage) {
    const codarvine::ChipCatalogue catalogue = codarvine::BuildChipCatalogue();
    ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), Language::English));
    for (const codarvine::tPozycjaKarta& entry : catalogue) {
        SCOPED_TRACE(entry.Name);
        const QString english = codarvine::ChipDescriptionText(entry.Description);
        EXPECT_EQ(PolishTexts({QStringLiteral("description | ") + english}), QStringList());
        EXPECT_EQ(english.count(QStringLiteral("\r\n")),
                  QString::fromStdString(codarvine::DescriptionText(entry.Description)).count("\r\n"));
    }
    // Each kind of line, word for word.
    struct Row {
        int position; // in the list, from 1
        const char* english;
    };
    const Row rows[] = {
        {1, "Technology: Contactless 125kHz\r\nCode size: 8B\r\nUser memory size: -"},
        {2, "Symbol: MF1S503x\r\nTechnology: Contactless 13.56MHz\r\nCode size: 4B\r\nUser memory size: 1KB"},
        {30, "Code size: 8B"},
        {32, "Technology: Contact (touch)\r\nCode size: 8B"},
        {37, "Symbol: DS1994\r\nTechnology: Contact (touch)\r\nCode size: 8B\r\nUser memory size: 512B\r\n"
             "Has a built-in RTC clock"},
        {43, "Symbol: DS1920\r\nTechnology: Contact (touch)\r\nCode size: 8B\r\nUser memory size: 2B\r\n"
             "Has a built-in thermometer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        EXPECT_EQ(codarvine::ChipDescriptionText(catalogue[static_cast<std::size_t>(row.position - 1)].Description),
                  QString::fromUtf8(row.english));
    }
    ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), Language::Polish));
    for (const codarvine::tPozycjaKarta& entry : catalogue) {
        EXPECT_EQ(codarvine::ChipDescriptionText(entry.Description).toStdString(),
                  codarvine::DescriptionText(entry.Description));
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

// Saved from the English window the report's words are English, its columns straight and its date year first with four
// digits; from the Polish window it is byte for byte the report of before.
TEST_F(LanguageTest, ReportFollowsTheWindowsLanguage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using namespace codarvine::testdata;
    struct Row {
        Language language;
        const std::array<std::string_view, 17>& body;
        std::string generated; // the Polish date as the system writes it, as ever
    };
    const Row rows[] = {
        {Language::English, kEm4100ReportBodyEnglish, "Generated: 2026-12-16 10:11:12"},
        {Language::Polish, kEm4100ReportBodyPolish,
         "Wygenerowano: " + codarvine::ReportTimestamp(now, QLocale::system()).toStdString()},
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
        EXPECT_EQ(ReadAll(path).toStdString(), Em4100ReportFile(codarvine::maker::kWebHost, row.body, row.generated));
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
