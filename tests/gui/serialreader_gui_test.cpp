// The window with the reader on a serial port and no vendor library: the simulated reader runs as its own program
// on a pseudo-terminal, listed under the reader's description, so the real serial code carries every byte.
#include "mainwindowfixture.h"
#include "ptyreaderprogram.h"
#include "reader/serialportaccess.h"

#include <QTimer>

namespace {

using codarvine::SerialPortAccess;
using codarvine::test::PtyReaderProgram;

// The label is read anew at each call, so the waiting conditions below see the caption of the
// moment.
QString Caption(const TForm1& window) {
    return window.findChild<QLabel*>(QStringLiteral("LabelZorvaReaderState"))->text();
}

// The name is the timer's object name and has to match it exactly, as findChild compares whole
// names.
const QTimer* Timer(const TForm1& window, const char* name) {
    return window.findChild<QTimer*>(QString::fromLatin1(name));
}

TEST(SerialReaderWindow, FindsTheReaderOnItsSerialPortTakesInATagAndSeesItGo) {
    struct Row {
        const char* how;
        const char* script;
        bool pulledByTheTest; // otherwise the script unplugs the reader
    };
    const Row rows[] = {
        {"program ended", "reader \"Zorva Reader\";tag 2 04A1B2C3 at 0", true},
        {"unplugged by the script", "reader \"Zorva Reader\";tag 2 04A1B2C3 at 0;fault unplug request 6", false},
    };
    // Each row starts its own reader program and its own window, so the beep count begins afresh.
    // The reader is declared before the rig and so outlives the window whose services refer to it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        PtyReaderProgram reader(QString::fromUtf8(row.script));
        ASSERT_FALSE(reader.terminal().empty()) << "simreader-pty gave no terminal";
        WindowRig rig;
        TForm1Services services = WindowRig::WithoutReaders(rig.services());
        // The factory makes a new access object at each call, and that object asks the reader
        // program for its ports whenever it lists them. Both lambdas hold references, so the
        // reader has to stay alive as long as the window.
        services.readerOptions.deviceAccess = [&] {
            return std::make_unique<SerialPortAccess>([&] { return reader.ports(); });
        };
        rig.open(std::move(services));
        TForm1& window = *rig.window;
        // A reference to the rig's counter, not a copy, so the check after the unplugging reads
        // the count of that moment.
        const int& beeps = rig.beeps;
        EXPECT_FALSE(window.D2xxLoaded()) << "the serial port is not the D2XX library";
        EXPECT_TRUE(window.reader().hasAccess());

        ASSERT_TRUE(QTest::qWaitFor([&] { return Caption(window) == QStringLiteral("Połączony"); }, 15000));
        auto* hex = window.findChild<QLineEdit*>(QStringLiteral("EditHex"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return hex->text() == QStringLiteral("04A1B2C3"); }, 15000));
        EXPECT_EQ(beeps, 1);

        // In the second row the script's own fault takes the reader away, so the test only waits.
        if (row.pulledByTheTest) {
            reader.unplug();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return Caption(window) == QStringLiteral("Brak"); }, 15000))
            << "a reader that was answering and has gone shows as absent";
        // The link object is still there after the loss; only its reader is closed.
        EXPECT_FALSE(window.reader().link()->readerOpen());
        EXPECT_FALSE(Timer(window, "TimerUsb")->isActive()) << "polling stops until discovery finds the reader again";
        EXPECT_EQ(beeps, 1);
        window.close();
    }
}

} // namespace
