// The window loading the reader library by its file name, as on a user's machine. ctest runs these with the
// simulated library (complete, or missing a call) first on the library search path.
#include "mainwindowfixture.h"

#include <QTimer>

namespace {

QString Caption(const TForm1& window) {
    return window.findChild<QLabel*>(QStringLiteral("LabelZorvaReaderState"))->text();
}

const QTimer* Timer(const TForm1& window, const char* name) {
    return window.findChild<QTimer*>(QString::fromLatin1(name));
}

TEST(LibraryLoading, SimulatedLibraryIsFoundOnTheSearchPathAndReadsTags) {
    if (qEnvironmentVariable("CODARVINE_TEST_D2XX") != QStringLiteral("simulated")) {
        GTEST_SKIP() << "runs with the simulated library on the search path";
    }
    WindowRig rig;
    rig.open(rig.services()); // the system's readers
    const TForm1& window = *rig.window;
    EXPECT_TRUE(window.D2xxLoaded());
    EXPECT_TRUE(window.reader().hasAccess());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Caption(window) == QStringLiteral("Połączony"); }, 15000));
    auto* hex = window.findChild<QLineEdit*>(QStringLiteral("EditHex"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hex->text() == QStringLiteral("04A1B2C3"); }, 15000));
    EXPECT_EQ(rig.beeps, 1);
    rig.window->close(); // purges and closes the reader, then releases the library
}

TEST(LibraryLoading, LibraryMissingACallIsNamedAndNotUsed) {
    if (qEnvironmentVariable("CODARVINE_TEST_D2XX") != QStringLiteral("incomplete")) {
        GTEST_SKIP() << "runs with the incomplete simulated library on the search path";
    }
    QStringList shown;
    WindowRig rig;
    TForm1Services services = rig.services();
    services.libraryProblem = [&](QWidget* parent, const QString& message) {
        EXPECT_NE(parent, nullptr);
        shown << message;
    };
    rig.open(std::move(services));
    const TForm1& window = *rig.window;
    EXPECT_EQ(shown, QStringList{QStringLiteral("FT_GetComPortNumber - Invalid Handle...")});
    EXPECT_FALSE(Timer(window, "TimerUsb")->isActive());
    EXPECT_FALSE(window.D2xxLoaded()) << "a library missing a call is released";
#ifdef Q_OS_WIN
    EXPECT_FALSE(window.reader().hasAccess());
    EXPECT_EQ(Caption(window), QStringLiteral("Rozłączony"));
#else
    // The serial port layer takes over; this machine has no reader plugged in.
    EXPECT_TRUE(window.reader().hasAccess());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Caption(window) == QStringLiteral("Brak"); }, 15000))
        << "the first search finds nothing";
#endif
}

TEST(LibraryLoading, WithoutTheLibraryTheWindowWorksForTypedConversions) {
    if (!qEnvironmentVariableIsEmpty("CODARVINE_TEST_D2XX")) {
        GTEST_SKIP() << "runs without any reader library";
    }
    WindowRig rig;
    TForm1Services services = rig.services();
    services.libraryProblem = [](QWidget*, const QString& message) {
        ADD_FAILURE() << "nothing is shown when there is no library: " << message.toStdString();
    };
    rig.open(std::move(services));
    const TForm1& window = *rig.window;
    EXPECT_FALSE(window.D2xxLoaded());
#ifdef Q_OS_WIN
    EXPECT_FALSE(window.reader().hasAccess());
    EXPECT_EQ(Caption(window), QStringLiteral("Rozłączony"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Timer(window, "TimerWykrywanieUrzadzen")->isActive(); }, 5000))
        << "the detection timer switches itself off at its first tick";
#else
    // Without the vendor library the reader is looked for among the serial ports; this machine has none plugged in.
    EXPECT_TRUE(window.reader().hasAccess());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Caption(window) == QStringLiteral("Brak"); }, 15000))
        << "the first search finds nothing";
    EXPECT_TRUE(Timer(window, "TimerWykrywanieUrzadzen")->isActive())
        << "discovery goes on searching while its budget lasts";
    EXPECT_FALSE(Timer(window, "TimerUsb")->isActive());
#endif
}

} // namespace
