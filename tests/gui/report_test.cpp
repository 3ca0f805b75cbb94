// Saving the results report from the window: the file, the questions and the messages.
#include "mainwindowfixture.h"

#include "em4100report.h"
#include "filebytes.h"

#include "gui/reportdialogs.h"
#include "makerinfo.h"
#include "outputs/reportfile.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimeZone>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Follows a report from the save button to the bytes on disk, then tests the pieces below the
// window on their own. In the window tests a fake set of dialogs gives the answers set beforehand
// and records the proposed name, the questions, the errors and the saved paths. Answers therefore
// have to be set before save(), and the results can be read as soon as it returns. The remaining
// tests call the file writer, the message builders and the two timestamp functions directly.
class ReportTest : public MainWindowTest {
protected:
    // The base class has to set up first, since type() needs its window. The ten digits convert
    // without Enter, so every test starts with a complete EM4100 code on show.
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("raport.txt"));
        type("EditHex", QStringLiteral("0012345678"));
    }
    void save() { QTest::mouseClick(find<QPushButton>("BitBtnZapisz"), Qt::LeftButton); }

    QTemporaryDir dir;
    QString path;
};

TEST_F(ReportTest, WorkedExampleFileByteForByte) {
    dialogs->answerFile = QStringLiteral("  ") + path + QStringLiteral(" "); // spaces around the name are dropped
    save();
    // The name carries the chip's 64-bit pattern, not the typed code: nine 1 bits, each of the ten
    // digits followed by its even parity bit, four column parity bits and a 0. For 0012345678 the
    // last digit gives 1000 1, the columns give 1000 and the stop bit is 0, so the pattern ends in
    // 1000110000, the tail of E30.
    EXPECT_EQ(dialogs->proposed, QStringLiteral("Unique 125 kHz EM4100 FF80032992A63E30"));
    ASSERT_EQ(dialogs->saved, QStringList{path});
    EXPECT_TRUE(dialogs->errors.isEmpty());
    EXPECT_EQ(dialogs->overwriteQuestions, 0);

    const std::string expected = codarvine::testdata::Em4100ReportFile(
        codarvine::maker::kWebHost, codarvine::testdata::kEm4100ReportBodyPolish,
        "Wygenerowano: " + codarvine::ReportTimestamp(now, QLocale::system()).toStdString());
    // Raw bytes are compared, so line endings and padding count too.
    EXPECT_EQ(ReadAll(path).toStdString(), expected);
}

// The values are those shown at the click; the time of generation is when the file is written, after the user has
// taken a while over the dialog.
TEST_F(ReportTest, GeneratedLineIsTheTimeOfWritingAndTheValuesThoseOfTheClick) {
    const QDateTime clicked = now;
    // The timestamp resolves to one second, so 95 seconds are enough to tell the time of the click
    // from the time of writing.
    const QDateTime written = clicked.addSecs(95);
    dialogs->answerFile = path;
    // Runs inside save(), while the file name is being chosen, so both the clock and the field
    // change after the click but before the file is written.
    dialogs->whileChoosing = [&] {
        now = written;
        type("EditHex", QStringLiteral("12345678")); // another code, shown while the dialog is open
        pressEnter("EditHex");
    };
    save();
    ASSERT_EQ(dialogs->saved, QStringList{path});
    const QByteArray report = ReadAll(path);
    EXPECT_TRUE(report.contains("Kod [hex]:           0012345678")) << report.toStdString();
    EXPECT_TRUE(
        report.endsWith("Wygenerowano: " + codarvine::ReportTimestamp(written, QLocale::system()).toUtf8() + "\r\n"))
        << report.toStdString();
}

TEST_F(ReportTest, CancelOrAnEmptyNameWritesNothing) {
    // No value stands for a cancelled dialog; two spaces become an empty name once trimmed. Both
    // have to end without a file or a message.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("  "))}) {
        dialogs->answerFile = answer;
        save();
    }
    EXPECT_TRUE(dialogs->saved.isEmpty());
    EXPECT_TRUE(dialogs->errors.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ReportTest, ExistingFileIsReplacedOnlyAfterYes) {
    ASSERT_TRUE(WriteAll(path, "earlier report"));
    dialogs->answerFile = path;

    // Both answers are tried on the same file, so the question count runs on from 1 to 2.
    dialogs->answerOverwrite = false;
    save();
    EXPECT_EQ(dialogs->overwriteQuestions, 1);
    EXPECT_EQ(ReadAll(path), QByteArray("earlier report"));
    EXPECT_TRUE(dialogs->saved.isEmpty()) << "no message after Nie";

    dialogs->answerOverwrite = true;
    save();
    EXPECT_EQ(dialogs->overwriteQuestions, 2);
    // The new heading at the start and no trace of the old text show that the file was replaced,
    // not appended to.
    EXPECT_TRUE(ReadAll(path).startsWith("                   Codarvine RFID\r\n"));
    EXPECT_FALSE(ReadAll(path).contains("earlier report"));
}

TEST_F(ReportTest, FailedWriteIsReportedAndKeepsTheEarlierFile) {
    ASSERT_TRUE(WriteAll(path, "earlier report"));
    dialogs->answerFile = path;
    dialogs->answerOverwrite = true;

    // A file size limit makes every write past a few bytes fail, as a full disk does.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. While it is
    // ignored, the write fails with an error instead, and that is the case wanted here.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    // Only the soft limit is lowered, because an unprivileged process may raise it again up to the
    // hard limit.
    tiny.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    save();
    // Limit and handler are restored before the first check, so a failed assertion cannot leave
    // the rest of the test run unable to write files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_FALSE(dialogs->errors[0].isEmpty());
    EXPECT_TRUE(dialogs->saved.isEmpty()) << "only the error is shown";
    EXPECT_EQ(ReadAll(path), QByteArray("earlier report"));
    // A temporary file made for the failed write has to be gone as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("raport.txt")}) << "no leftovers";
}

TEST_F(ReportTest, NameInAMissingFolderIsAnError) {
    // The folder brak is never created, and the save has to report that instead of making it.
    dialogs->answerFile = dir.filePath(QStringLiteral("brak/raport.txt"));
    save();
    EXPECT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(dialogs->saved.isEmpty());
}

// A report the user may write, in a folder where the user may not make files: the temporary file cannot be made, so
// the report is written into the earlier file itself. Run as a user other than root, who may make files anywhere.
TEST(ReportFile, AWritableFileInAFolderClosedToNewFilesIsReplacedInPlace) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = base.filePath(QStringLiteral("zamkniety"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/raport.txt");
    // At 39 characters it is longer than the 12 bytes written later, so a missing truncation would
    // leave old text behind the new.
    ASSERT_TRUE(WriteAll(file, "earlier report, longer than the new one"));
    // QTemporaryDir makes its folder for the owner alone; the child may run as another user and
    // has to be able to pass through it.
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    // Without write permission on the folder, nobody but root can create, rename or remove entries
    // in it, while the file itself stays writable.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

    // The change of user happens in a child because it cannot be undone; the parent keeps its
    // rights for the clean-up. The child leaves through _exit, so the destructor of base does not
    // delete the folder under the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: once the user is no longer root, setgid would be refused.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(3);
        }
        // Proves that the folder really refuses new files; otherwise a successful write would say
        // nothing about writing in place.
        const bool refused = !QFile(folder + QStringLiteral("/nowy.txt")).open(QIODevice::WriteOnly);
        const QString error = codarvine::WriteReportFile(file, "new report\r\n");
        ::_exit(!refused ? 4 : error.isEmpty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // The exit code means something only if the child ended by itself and not by a signal. Codes 3
    // and 4 report a setup that did not work, 1 a refused write.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 4) << "the folder takes new files: nothing to try here";
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not become another user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was refused";
    EXPECT_EQ(ReadAll(file), QByteArray("new report\r\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("raport.txt")});
}

TEST(ReportDialogs, QuestionAndMessagesSayWhatTheUserExpects) {
    const auto question = codarvine::MakeOverwriteQuestion(nullptr);
    EXPECT_EQ(question->windowTitle(), QStringLiteral("Zastąpić plik?"));
    EXPECT_EQ(question->text(), QStringLiteral("Plik juz istnieje,\r\nczy chcesz go zastąpić?"));
    EXPECT_EQ(question->icon(), QMessageBox::Warning);
    const QList<QAbstractButton*> buttons = question->buttons();
    ASSERT_EQ(buttons.size(), 2);
    QStringList captions;
    for (QAbstractButton* b : buttons) {
        captions << b->text();
    }
    // The order of the buttons depends on the platform's style, so the captions are sorted before
    // the comparison.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Nie"), QStringLiteral("Tak")}));
    ASSERT_NE(question->defaultButton(), nullptr);
    // Pressing Enter without reading must not replace the file.
    EXPECT_EQ(question->defaultButton()->text(), QStringLiteral("Nie"));

    const auto saved = codarvine::MakeSavedMessage(nullptr, QStringLiteral("/tmp/ąę.txt"));
    EXPECT_EQ(saved->windowTitle(), QStringLiteral("Zapis do pliku"));
    EXPECT_EQ(saved->text(), QStringLiteral("Poprawnie zapisano do pliku:\r\n/tmp/ąę.txt"));
    EXPECT_EQ(saved->icon(), QMessageBox::Information);

    const auto error = codarvine::MakeSaveErrorMessage(nullptr, QStringLiteral("Brak miejsca"));
    EXPECT_EQ(error->windowTitle(), QStringLiteral("Zapis do pliku NIEUDANY!"));
    EXPECT_EQ(error->text(), QStringLiteral("Podczas zapisu wystapił błąd:\r\nBrak miejsca"));
    EXPECT_EQ(error->icon(), QMessageBox::Critical);
}

TEST(ReportTimestamp, ShortDateAndTheLocalesHoursMinutesSecondsWithoutAZone) {
    struct Row {
        QLocale locale;
        QTime time;
        const char* expected;
    };
    const QDate day(2026, 12, 16);
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    // The long formats name the zone; the report must not.
    ASSERT_TRUE(polish.timeFormat(QLocale::LongFormat).contains(QLatin1Char('t')));
    // At midnight the date stands alone, and fractions are cut off, not rounded: 00:00:00.300
    // still counts as midnight, 00:00:01 brings the time back, and 23:59:59.999 stays on the same
    // day as 23:59:59.
    const Row rows[] = {
        {polish, QTime(4, 50, 40), "16.12.2026 04:50:40"},  {polish, QTime(0, 0, 0), "16.12.2026"},
        {polish, QTime(0, 0, 0, 300), "16.12.2026"}, // midnight to the second
        {polish, QTime(0, 0, 1), "16.12.2026 00:00:01"},    {polish, QTime(23, 59, 59, 999), "16.12.2026 23:59:59"},
        {american, QTime(16, 5, 9), "12/16/26 4:05:09 PM"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        // A fixed UTC time keeps the test machine's own zone and clock changes out of the result.
        const QDateTime when(day, row.time, QTimeZone::utc());
        EXPECT_EQ(codarvine::ReportTimestamp(when, row.locale), QString::fromUtf8(row.expected));
    }
}

// The English report's date: four-digit year first, 24-hour time to the second, midnight included; the same wherever
// the system's settings would put day and month.
TEST(ReportTimestamp, UnambiguousIsYearFirstWithTheTimeAlways) {
    struct Row {
        QDate day;
        QTime time;
        const char* expected;
    };
    // Unlike the locale's form, midnight is written out as 00:00:00. The second of January shows
    // that the month comes before the day, and 4:05:09.999 that milliseconds are dropped.
    const Row rows[] = {
        {QDate(2026, 12, 16), QTime(16, 5, 9), "2026-12-16 16:05:09"},
        {QDate(2026, 12, 16), QTime(4, 5, 9, 999), "2026-12-16 04:05:09"},
        {QDate(2026, 1, 2), QTime(0, 0, 0), "2026-01-02 00:00:00"},
        {QDate(1999, 3, 4), QTime(23, 59, 59), "1999-03-04 23:59:59"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(codarvine::UnambiguousReportTimestamp(QDateTime(row.day, row.time, QTimeZone::utc())),
                  QString::fromUtf8(row.expected));
    }
}

} // namespace
