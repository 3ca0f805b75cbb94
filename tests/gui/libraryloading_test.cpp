// The window loading the reader library by its file name, as on a user's machine. ctest runs these with the
// simulated library (complete, or missing a call) first on the library search path.
#include "mainwindowfixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

QString Caption(const TForm1& window) {
    return window.findChild<QLabel*>(QStringLiteral("LabelZorvaReaderState"))->text();
}

TEST(LibraryLoading, SimulatedLibraryIsFoundOnTheSearchPathAndReadsTags) {
    if (qEnvironmentVariable("CODARVINE_TEST_D2XX") != QStringLiteral("simulated")) {
        GTEST_SKIP() << "runs with the simulated library on the search path";
    }
    int beeps = 0;
    TForm1Services services;
    services.beep = [&] { ++beeps; };
    TForm1 window(std::move(services));
    window.show();
    EXPECT_TRUE(window.D2xxLoaded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Caption(window) == QStringLiteral("Połączony"); }, 15000));
    auto* hex = window.findChild<QLineEdit*>(QStringLiteral("EditHex"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hex->text() == QStringLiteral("04A1B2C3"); }, 15000));
    EXPECT_EQ(beeps, 1);
    window.close(); // purges and closes the reader, then releases the library
}

TEST(LibraryLoading, LibraryMissingACallIsNamedAndNotUsed) {
    if (qEnvironmentVariable("CODARVINE_TEST_D2XX") != QStringLiteral("incomplete")) {
        GTEST_SKIP() << "runs with the incomplete simulated library on the search path";
    }
    QStringList shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->accept();
        }
    });
    closer.start(20);
    TForm1 window;
    closer.stop();
    EXPECT_EQ(shown, QStringList{QStringLiteral("FT_GetComPortNumber - Invalid Handle...")});
    window.show();
    EXPECT_FALSE(window.TimerUsb->isActive());
#ifdef Q_OS_WIN
    EXPECT_FALSE(window.D2xxLoaded());
    EXPECT_EQ(Caption(window), QStringLiteral("Rozłączony"));
#else
    // The serial port layer takes over; this machine has no reader plugged in. The first search comes right after
    // the window's first paint.
    EXPECT_TRUE(window.D2xxLoaded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Caption(window) == QStringLiteral("Brak"); }, 5000)) << "first search";
#endif
}

TEST(LibraryLoading, WithoutTheLibraryTheWindowWorksForTypedConversions) {
    if (!qEnvironmentVariableIsEmpty("CODARVINE_TEST_D2XX")) {
        GTEST_SKIP() << "runs without any reader library";
    }
    TForm1 window;
    window.show();
#ifdef Q_OS_WIN
    EXPECT_FALSE(window.D2xxLoaded());
    EXPECT_EQ(Caption(window), QStringLiteral("Rozłączony"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.TimerWykrywanieUrzadzen->isActive(); }, 5000))
        << "the detection timer switches itself off at its first tick";
#else
    // Without the vendor library the reader is looked for among the serial ports; this machine has none plugged in.
    // The first search comes right after the window's first paint.
    EXPECT_TRUE(window.D2xxLoaded());
    EXPECT_EQ(Caption(window), QStringLiteral("Rozłączony")) << "the designed look until the first search";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Caption(window) == QStringLiteral("Brak"); }, 5000)) << "first search";
    EXPECT_TRUE(window.TimerWykrywanieUrzadzen->isActive()) << "discovery goes on searching while its budget lasts";
    EXPECT_FALSE(window.TimerUsb->isActive());
#endif
}

} // namespace
