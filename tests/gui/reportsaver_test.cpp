// Saving the results report without the window: the values of the moment of the click, the file name as given, the
// overwrite question and what the user is told.
#include "gui/reportsaver.h"

#include "em4100report.h"
#include "filebytes.h"
#include "windowrig.h"

#include "conversion/chipcatalogue.h"
#include "conversion/inputrules.h"
#include "conversion/standardselection.h"
#include "conversion/typing.h"
#include "makerinfo.h"
#include "outputs/reportfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace codarvine {
namespace {

class ReportSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("raport.txt"));
        StartUp(model, catalogue);
        ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
    }
    void save() { saver.save(nullptr, model, std::string(testdata::kEm4100Standard)); }
    std::string reportAt(const QDateTime& when) const {
        return testdata::Em4100ReportFile(maker::kWebHost, testdata::kEm4100ReportBodyPolish,
                                          "Wygenerowano: " + ReportTimestamp(when, QLocale::system()).toStdString());
    }

    QTemporaryDir dir;
    QString path;
    ChipCatalogue catalogue = BuildChipCatalogue();
    FieldModel model;
    FakeReportDialogs dialogs;
    QDateTime now{QDate(2026, 12, 16), QTime(10, 11, 12)};
    ReportSaver saver{dialogs, [this] { return now; }};
};

TEST(ReportFileName, OnlySpacesAroundTheNameAreLeftOut) {
    const std::pair<const char*, const char*> rows[] = {
        {"  /tmp/raport.txt ", "/tmp/raport.txt"},
        {"/tmp/raport 2.txt", "/tmp/raport 2.txt"},
        {"   ", ""},
        {"\t/tmp/a.txt\t", "\t/tmp/a.txt\t"},
        {"", ""},
    };
    for (const auto& [given, kept] : rows) {
        SCOPED_TRACE(given);
        EXPECT_EQ(ReportSaver::TrimSpaces(QString::fromUtf8(given)), QString::fromUtf8(kept));
    }
}

// The values and the proposed name are those of the click: a tag read while the dialog is open changes neither.
// The time of generation is when the file is written.
TEST_F(ReportSaverTest, ValuesAreThoseOfTheClickAndTheTimeThatOfWriting) {
    const QDateTime written = now.addSecs(95);
    dialogs.answerFile = QStringLiteral(" ") + path + QStringLiteral("  ");
    dialogs.whileChoosing = [&] {
        now = written;
        ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "00AABBCCDD"));
    };
    save();
    EXPECT_EQ(dialogs.proposed, QStringLiteral("Unique 125 kHz EM4100 FF80032992A63E30"));
    ASSERT_EQ(dialogs.saved, QStringList{path});
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(ReadAll(path).toStdString(), reportAt(written));
}

TEST_F(ReportSaverTest, ExistingFileIsAskedAboutAndReplacedOnlyAfterYes) {
    struct Row {
        const char* what;
        bool exists;
        bool answer;
        int questions;
        bool replaced;
    };
    const Row rows[] = {
        {"new file", false, false, 0, true},
        {"existing, Nie", true, false, 1, false},
        {"existing, Tak", true, true, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QFile::remove(path);
        if (row.exists) {
            ASSERT_TRUE(WriteAll(path, "earlier report"));
        }
        dialogs.answerFile = path;
        dialogs.answerOverwrite = row.answer;
        dialogs.overwriteQuestions = 0;
        dialogs.saved.clear();
        save();
        EXPECT_EQ(dialogs.overwriteQuestions, row.questions);
        EXPECT_EQ(ReadAll(path).toStdString(), row.replaced ? reportAt(now) : "earlier report");
        EXPECT_EQ(dialogs.saved, row.replaced ? QStringList{path} : QStringList());
        EXPECT_TRUE(dialogs.errors.isEmpty());
    }
}

// A folder's name is not a file to replace: no question, and the failure is told instead of a success.
TEST_F(ReportSaverTest, AFolderIsNotOverwrittenAndTheFailureIsTold) {
    dialogs.answerFile = dir.path();
    dialogs.answerOverwrite = true;
    save();
    EXPECT_EQ(dialogs.overwriteQuestions, 0);
    EXPECT_TRUE(dialogs.saved.isEmpty());
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST_F(ReportSaverTest, CancelAnEmptyNameOrStaleFieldsWriteNothing) {
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral(" "))}) {
        dialogs.answerFile = answer;
        save();
    }
    EXPECT_EQ(dialogs.proposed, QStringLiteral("Unique 125 kHz EM4100 FF80032992A63E30"));

    // A hand edit leaves the other fields showing the previous code: no dialog, no file.
    dialogs.proposed.clear();
    dialogs.answerFile = path;
    WriteFieldText(model, FieldId::Edit8H10D, "12");
    ASSERT_TRUE(AnyStale(model));
    save();
    EXPECT_TRUE(dialogs.proposed.isEmpty()) << "the dialog was not opened";
    EXPECT_TRUE(dialogs.saved.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
} // namespace codarvine
