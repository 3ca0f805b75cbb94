// The window over the reader interface: it gives the reader its own timers, shows the states and the failure
// reported to it, takes tags in, passes the library's messages on and shuts the reader down when it closes.
#include "fakereaderconnection.h"
#include "mainwindowfixture.h"

#include <QGroupBox>

namespace {

using codarvine::AccessFailure;
using codarvine::AccessProblem;
using codarvine::ReaderDisplayState;

// Runs a real TForm1 over a fake reader. Calls go both ways: the window drives the fake, whose
// counters the tests read, and the tests call the fake's observer to report to the window as a
// reader would.
class FakeReaderWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TForm1Services services;
        services.dialogs = std::make_unique<FakeReportDialogs>();
        services.beep = [this] { ++beeps; };
        services.libraryProblem = [this](QWidget*, const QString& message) { messages << message; };
        // The raw pointer is kept before ownership passes to the caller, so the tests can still
        // reach the fake. Its start message is set here because the reader has already been
        // started when a test body begins.
        services.readerConnection = [this](codarvine::ReaderTimers timers, codarvine::ReaderLinkObserver& observer) {
            auto fake = std::make_unique<FakeReaderConnection>(timers, observer);
            fake->startMessages = {"FT_Purge - Invalid Handle..."};
            reader = fake.get();
            return fake;
        };
        window = std::make_unique<TForm1>(std::move(services));
        window->show();
        // A fatal failure here keeps the test body from running, so the tests can dereference the
        // pointer without checking it.
        ASSERT_NE(reader, nullptr);
    }

    QString caption() const { return window->findChild<QLabel*>(QStringLiteral("LabelZorvaReaderState"))->text(); }
    QString tooltip() const { return window->findChild<QGroupBox*>(QStringLiteral("GroupBoxZorvaReader"))->toolTip(); }

    std::unique_ptr<TForm1> window;
    // Not owned: valid only as long as the window's side keeps the connection that the factory
    // returned.
    FakeReaderConnection* reader = nullptr;
    QStringList messages;
    int beeps = 0;
};

TEST_F(FakeReaderWindowTest, ReaderGetsTheWindowsTimersAndItsMessagesAreShown) {
    EXPECT_EQ(reader->starts, 1);
    // Pointers are compared, so the reader must hold the window's own timer objects, not others
    // set up alike.
    EXPECT_EQ(reader->timers.usb, window->TimerUsb);
    EXPECT_EQ(reader->timers.komunikacja, window->TimerKomunikacja);
    EXPECT_EQ(reader->timers.wykrywanie, window->TimerWykrywanieUrzadzen);
    EXPECT_EQ(messages, QStringList{QStringLiteral("FT_Purge - Invalid Handle...")});
    EXPECT_TRUE(window->D2xxLoaded());
    // Changing the flag after start shows that the window asks the reader at each call and keeps
    // no earlier answer.
    reader->d2xxLoaded = false;
    EXPECT_FALSE(window->D2xxLoaded());
}

TEST_F(FakeReaderWindowTest, StatesFailuresAndTagsAreShown) {
    struct Row {
        ReaderDisplayState state;
        const char* caption;
        QColor colour;
    };
    const Row rows[] = {{ReaderDisplayState::Absent, "Brak", QColor(192, 192, 192)},
                        {ReaderDisplayState::Disconnected, "Rozłączony", QColor(255, 0, 0)},
                        {ReaderDisplayState::Connected, "Połączony", QColor(0, 128, 0)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        reader->observer.showState(row.state);
        EXPECT_EQ(caption(), QString::fromUtf8(row.caption));
    }

    EXPECT_TRUE(tooltip().isEmpty());
    reader->observer.showFailure(AccessFailure{AccessProblem::NoPermission, "/dev/ttyUSB0", ""});
    EXPECT_TRUE(tooltip().startsWith(QStringLiteral("Nie można otworzyć /dev/ttyUSB0: brak uprawnień.")))
        << tooltip().toStdString();
    EXPECT_TRUE(tooltip().contains(QStringLiteral("packaging/70-zorva-reader.rules")));
    EXPECT_TRUE(tooltip().contains(QStringLiteral("dialout")));
    // An empty failure withdraws the previous one, and the hint goes with it.
    reader->observer.showFailure({});
    EXPECT_TRUE(tooltip().isEmpty());

    // The bytes appear in the order given, two hex digits each: 04 A1 B2 C3 becomes 04A1B2C3.
    reader->observer.takeInTag(2, {0x04, 0xA1, 0xB2, 0xC3});
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("EditHex"))->text(), QStringLiteral("04A1B2C3"));
    EXPECT_EQ(beeps, 1);
    reader->observer.takeInTag(29, {}); // a chip no standard lists: nothing shown, no beep
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("EditHex"))->text(), QStringLiteral("04A1B2C3"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(FakeReaderWindowTest, ClosingTheWindowShutsTheReaderDown) {
    EXPECT_EQ(reader->shutdowns, 0);
    window->close();
    // The count is read after close(), so closing must leave the connection alive; it is shut down
    // once, before the window is destroyed.
    EXPECT_EQ(reader->shutdowns, 1);
}

} // namespace
