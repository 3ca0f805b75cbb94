// The window with the simulated reader on the bus: a tag held to the reader selects its standard, fills the
// fields, beeps, and the reader group shows the link.
#include "mainwindowfixture.h"

#include "gui/readerstatelamp.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class ReaderWindowTest : public ::testing::Test, protected WindowRig {
protected:
    void open(const char* script) { openOnScript(script); }

    QString text(const char* name) const {
        if (auto* e = window->findChild<QLineEdit*>(QString::fromLatin1(name))) {
            return e->text();
        }
        return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    QString state() const { return text("LabelZorvaReaderState"); }
    // Waits on the event loop, as the window works, for at most a generous bound.
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 15000); }
};

TEST_F(ReaderWindowTest, ReadTagFillsTheFieldsUnderItsStandardAndBeepsOnce) {
    open("reader \"Zorva Reader\" serial ZR1\ntag 2 04A1B2C3 at 0\n");
    ASSERT_TRUE(waitFor([&] { return text("EditHex") == QStringLiteral("04A1B2C3"); })) << state().toStdString();
    EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("ComboBoxStandard"))->currentText(),
              QStringLiteral("Mifare 4B"));
    EXPECT_EQ(text("EditHexR"), QStringLiteral("C3B2A104"));
    EXPECT_EQ(state(), QStringLiteral("Połączony"));
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("BitBtnZapisz"))->isEnabled());
    EXPECT_EQ(beeps, 1);
    // The tag stays on the reader, but it was acknowledged: further polls bring no second intake or beep.
    const std::size_t requestsSoFar = simulated->requests().size();
    ASSERT_TRUE(waitFor([&] { return simulated->requests().size() >= requestsSoFar + 3; }));
    EXPECT_EQ(beeps, 1);
}

TEST_F(ReaderWindowTest, EightByteChipKeepsTheReadersDataAndSoundCanBeOff) {
    open("reader \"Zorva Reader\"\ntag 1 FF80032992A63E30 at 0\n");
    window->findChild<QAction*>(QStringLiteral("MenuItemDzwiekWyl"))->trigger();
    ASSERT_TRUE(waitFor([&] { return text("EditHex") == QStringLiteral("0012345678"); }));
    EXPECT_EQ(text("EditDane"), QStringLiteral("FF80032992A63E30"));
    EXPECT_EQ(text("Edit8H10D"), QStringLiteral("0305419896"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(ReaderWindowTest, NoReaderOnTheBusShowsBrak) {
    open("device \"FT232R USB UART\" serial A1\n");
    ASSERT_TRUE(waitFor([&] { return state() == QStringLiteral("Brak"); }));
    EXPECT_EQ(text("EditHex"), QString());
}

// Until the first search, made once the window has been painted, the reader group keeps its designed look.
TEST_F(ReaderWindowTest, BeforeTheFirstSearchTheGroupShowsRozlaczonyOnSilver) {
    open("device \"FT232R USB UART\" serial A1\n");
    const auto* lamp = window->findChild<ReaderStateLamp*>(QStringLiteral("ShapeZorvaReaderState"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(state(), QStringLiteral("Rozłączony"));
    EXPECT_EQ(lamp->brushColor(), QColor(192, 192, 192));
    ASSERT_TRUE(waitFor([&] { return state() == QStringLiteral("Brak"); }));
    EXPECT_EQ(lamp->brushColor(), QColor(192, 192, 192));
}

TEST_F(ReaderWindowTest, UnpluggedWhileAnsweringShowsBrak) {
    open("reader \"Zorva Reader\"\nfault unplug at 2500\n");
    ASSERT_TRUE(waitFor([&] { return state() == QStringLiteral("Połączony"); }));
    ASSERT_TRUE(waitFor([&] { return state() == QStringLiteral("Brak"); }));
}

TEST_F(ReaderWindowTest, ReportHoldsTheTagShownWhenSaveWasChosenEvenIfAnotherIsReadMeanwhile) {
    open("reader \"Zorva Reader\"\ntag 2 04A1B2C3 at 0 for 1500\ntag 1 FF80032992A63E30 at 2500\n");
    ASSERT_TRUE(waitFor([&] { return text("EditHex") == QStringLiteral("04A1B2C3"); }));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raport.txt"));
    dialogs->answerFile = path;
    // The reader keeps polling while the save dialog is open; the EM4100 tag is read then.
    dialogs->whileChoosing = [&] {
        EXPECT_TRUE(waitFor([&] { return text("EditHex") == QStringLiteral("0012345678"); }));
    };
    window->findChild<QPushButton*>(QStringLiteral("BitBtnZapisz"))->click();
    EXPECT_EQ(dialogs->proposed, QStringLiteral("Mifare 4B 04A1B2C3xxxxxxxxxxxxxxxxxxxxxxxx"));
    ASSERT_EQ(dialogs->saved, QStringList{path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 23);
    EXPECT_EQ(lines[4], QByteArray("Standard/chip: Mifare 4B\r"));
    EXPECT_EQ(lines[6], QByteArray("   Dane [hex]: 04A1B2C3xxxxxxxxxxxxxxxxxxxxxxxx\r"));
    EXPECT_EQ(lines[9], QByteArray("Kod [hex]:             04A1B2C3             C3B2A104\r"));
    EXPECT_EQ(text("EditHex"), QStringLiteral("0012345678")) << "the window itself shows the new tag";
}

} // namespace
