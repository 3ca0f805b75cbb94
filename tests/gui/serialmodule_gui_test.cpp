// The window with a 125 kHz UART reader module: its port chosen from "Program" > "Czytnik szeregowy 125 kHz…", the
// simulated module on a pseudo-terminal sending two tags, each again and again while it lies there, among line noise,
// a frame of a wrong checksum and a frame broken off. Each tag is one reading (fields, beep, one row), the line's
// faults show in the reader group's tooltip, and the port is remembered for the next start until "brak" is chosen.
#include "gui/cardlist.h"
#include "gui/language.h"
#include "gui/readergrouptip.h"
#include "gui/serialmodulechoice.h"
#include "mainwindowfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>

namespace {

using codarvine::SerialModuleDialog;
using codarvine::SerialPortEntry;

QString Tip(const TForm1& window) {
    return window.findChild<QGroupBox*>(QStringLiteral("GroupBoxZorvaReader"))->toolTip();
}

// The simulated module's terminal: its first line, read within 20 s.
QString ModuleTerminal(QProcess& module) {
    while (!module.canReadLine()) {
        if (!module.waitForReadyRead(20000)) {
            return {};
        }
    }
    return QString::fromLocal8Bit(module.readLine()).trimmed();
}

QString RememberedPort(const WindowRig& rig) {
    return QSettings(rig.settingsDir.filePath(QStringLiteral("window.ini")), QSettings::IniFormat)
        .value(QStringLiteral("serial125kHz/port"))
        .toString();
}

TEST(SerialModuleWindow, EachTagLyingOnTheModuleIsOneReadingTheFaultsShowAndThePortIsRemembered) {
    QProcess module;
    // The last byte of noise comes after every frame: once it is counted, every frame before it has been seen.
    module.start(QStringLiteral(CODARVINE_SERIAL125KHZ_SIM),
                 {"gap=50", "noise=4", "0400A1B2C3*5", "noise=3", "bad=0400A1B2C3", "cut=1A002B3C4D", "1A002B3C4D*5",
                  "noise=1", "hold=60000"});
    ASSERT_TRUE(module.waitForStarted());
    const QString terminal = ModuleTerminal(module);
    ASSERT_FALSE(terminal.isEmpty()) << module.readAllStandardError().toStdString();

    WindowRig rig;
    rig.open(WindowRig::WithoutReaders(rig.services()));
    TForm1& window = *rig.window;
    EXPECT_FALSE(Tip(window).contains(QStringLiteral("125 kHz"))) << "no module until one is chosen";
    rig.answerPort = terminal;
    window.findChild<QAction*>(QStringLiteral("ActionCzytnikSzeregowy"))->trigger();
    EXPECT_EQ(rig.portsOffered, QStringList{QString()}) << "the dialog opened on no port";

    const QString counts = QStringLiteral("Pominięte bajty: 8, ramki ze złą sumą kontrolną: 1, ramki uszkodzone: 1.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tip(window).contains(counts); }, 30000)) << Tip(window).toStdString();
    EXPECT_TRUE(Tip(window).contains(QStringLiteral("Czytnik szeregowy 125 kHz (%1): port otwarty.").arg(terminal)))
        << Tip(window).toStdString();

    const codarvine::CardList& cards = window.cardList();
    ASSERT_EQ(cards.rowCount(), 2);
    const char* const codes[] = {"0400A1B2C3", "1A002B3C4D"};
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(cards.data(cards.index(row, 1), Qt::DisplayRole).toString(), QStringLiteral("125 kHz ") + terminal);
        EXPECT_EQ(cards.data(cards.index(row, 3), Qt::DisplayRole).toString(), QString::fromLatin1(codes[row]));
    }
    EXPECT_EQ(rig.beeps, 2) << "one beep per tag, not per frame";
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("EditHex"))->text(), QStringLiteral("1A002B3C4D"));
    EXPECT_EQ(window.findChild<QComboBox*>(QStringLiteral("ComboBoxStandard"))->currentText(),
              QStringLiteral("Unique 125 kHz (EM4100)"));
    EXPECT_EQ(RememberedPort(rig), terminal);

    // The module unplugged: its port is lost, said, and looked for again.
    module.kill();
    module.waitForFinished();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Tip(window).contains(
                QStringLiteral("Czytnik szeregowy 125 kHz (%1): portu nie można odczytać (").arg(terminal));
        },
        15000))
        << Tip(window).toStdString();

    // The next start opens the port chosen before; "brak" lets it go and is remembered as well.
    rig.open(WindowRig::WithoutReaders(rig.services()));
    ASSERT_NE(rig.session, nullptr);
    EXPECT_EQ(QString::fromStdString(rig.session->serial125kHzPort()), terminal);
    EXPECT_TRUE(Tip(*rig.window).contains(terminal)) << Tip(*rig.window).toStdString();
    rig.answerPort = QString();
    rig.window->findChild<QAction*>(QStringLiteral("ActionCzytnikSzeregowy"))->trigger();
    EXPECT_EQ(rig.portsOffered.last(), terminal);
    EXPECT_TRUE(rig.session->serial125kHzPort().empty());
    EXPECT_FALSE(Tip(*rig.window).contains(QStringLiteral("125 kHz"))) << Tip(*rig.window).toStdString();
    EXPECT_EQ(RememberedPort(rig), QString());
}

// "brak" lets the port go at once: the simulated module, which waits until the program closes its terminal, ends.
TEST(SerialModuleWindow, NoneClosesThePort) {
    QProcess module;
    module.start(QStringLiteral(CODARVINE_SERIAL125KHZ_SIM), {"0400A1B2C3", "hold=60000"});
    ASSERT_TRUE(module.waitForStarted());
    const QString terminal = ModuleTerminal(module);
    ASSERT_FALSE(terminal.isEmpty()) << module.readAllStandardError().toStdString();
    WindowRig rig;
    rig.open(WindowRig::WithoutReaders(rig.services()));
    QAction* choice = rig.window->findChild<QAction*>(QStringLiteral("ActionCzytnikSzeregowy"));
    rig.answerPort = terminal;
    choice->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.window->cardList().rowCount() == 1; }, 20000));

    rig.answerPort = QString();
    choice->trigger();
    EXPECT_TRUE(module.waitForFinished(30000)) << "the module's terminal is still held open";
    EXPECT_EQ(module.exitCode(), 0) << module.readAllStandardError().toStdString();
    EXPECT_EQ(rig.beeps, 1);
}

// The module's lines in the reader group's tooltip, in either language: its port, open or not and why, and the counts.
TEST(SerialModuleWindow, TheTooltipLinesSayThePortAndTheCountsInTheLanguageOfTheMoment) {
    using codarvine::Language;
    using codarvine::ModuleTipState;
    ModuleTipState lost;
    lost.port = QStringLiteral("/dev/ttyUSB0");
    lost.state = ModuleTipState::Port::Lost;
    lost.why = QStringLiteral("No such file or directory");
    lost.counts = {7, 1, 2};
    ModuleTipState open = lost;
    open.state = ModuleTipState::Port::Open;
    struct Case {
        Language language;
        ModuleTipState module;
        const char* tip;
    };
    const Case cases[] = {
        {Language::Polish, open,
         "Czytnik szeregowy 125 kHz (/dev/ttyUSB0): port otwarty.\n"
         "Pominięte bajty: 7, ramki ze złą sumą kontrolną: 1, ramki uszkodzone: 2."},
        {Language::Polish, lost,
         "Czytnik szeregowy 125 kHz (/dev/ttyUSB0): portu nie można odczytać (No such file or directory); kolejna "
         "próba co sekundę.\nPominięte bajty: 7, ramki ze złą sumą kontrolną: 1, ramki uszkodzone: 2."},
        {Language::English, open,
         "Serial 125 kHz reader (/dev/ttyUSB0): port open.\n"
         "Skipped bytes: 7, frames with a wrong checksum: 1, broken frames: 2."},
        {Language::English, lost,
         "Serial 125 kHz reader (/dev/ttyUSB0): the port cannot be read (No such file or directory); tried again "
         "every second.\nSkipped bytes: 7, frames with a wrong checksum: 1, broken frames: 2."},
        {Language::English, ModuleTipState{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        ASSERT_TRUE(codarvine::InstallLanguage(*QCoreApplication::instance(), c.language));
        EXPECT_EQ(codarvine::ModuleToolTip(c.module), QString::fromUtf8(c.tip));
    }
    codarvine::InstallLanguage(*QCoreApplication::instance(), Language::Polish);
}

TEST(SerialModuleWindow, TheDialogOffersNoneThePortsPresentAndATypedName) {
    const std::vector<SerialPortEntry> ports = {{"ttyUSB0", "FT232R USB UART", "/dev/ttyUSB0", "A1"},
                                                {"ttyACM0", "", "/dev/ttyACM0", ""}};
    struct Case {
        const char* current;
        const char* typed; // typed over the choice; none: the choice as the dialog opens
        int shown;         // the item selected as the dialog opens; -1: the current port typed, as no item is it
        const char* port;
    };
    const Case cases[] = {
        {"", nullptr, 0, ""},
        {"/dev/ttyACM0", nullptr, 2, "/dev/ttyACM0"},
        {"/dev/pts/7", nullptr, -1, "/dev/pts/7"},
        {"/dev/ttyUSB0", " /dev/ttyUSB1 ", 1, "/dev/ttyUSB1"},
        {"/dev/ttyUSB0", "brak", 1, ""},
        {"/dev/ttyUSB0", "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " / " + (c.typed != nullptr ? c.typed : "(nothing typed)"));
        SerialModuleDialog dialog(QString::fromUtf8(c.current), ports);
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("ComboBoxPort"));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("brak"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("/dev/ttyUSB0"));
        EXPECT_EQ(combo->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("FT232R USB UART"));
        if (c.shown >= 0) {
            EXPECT_EQ(combo->currentIndex(), c.shown);
        } else {
            EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.current));
        }
        if (c.typed != nullptr) {
            // Typed as the dialog opens: it takes the place of the name shown.
            QTest::keyClicks(combo->lineEdit(), QString::fromUtf8(c.typed));
            if (*c.typed == '\0') {
                QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
            }
        }
        EXPECT_EQ(dialog.port(), QString::fromUtf8(c.port));
    }
}

} // namespace
