// The desktop portal keyboard against a stand-in portal on a private session bus: the session handshake, the keysyms
// of typed codes in order, the restore token kept and used again, and every way the portal can say no.
#include "outputs/keyboardwedge.h"
#include "outputs/platform/portal/portalkeyboard.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using codarvine::EntryEnd;
using codarvine::PortalKeyboard;
using State = PortalKeyboard::State;
using Problem = PortalKeyboard::Problem;

// The name on the bus is how FakePortal tells that the portal is up and, after stopping it, that
// it is really gone.
const QString kPortalName = QStringLiteral("org.freedesktop.portal.Desktop");
constexpr int kWaitMs = 10000; // a bound for a slow machine, not an expected time

// The condition is tested before the deadline, so one that already holds returns true at once, and
// one that comes true during the last pause still counts.
bool WaitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(kWaitMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        // The pause runs the event loop, which is where replies and signals from the bus reach the
        // keyboard and the spies. A plain sleep here would leave the counts as they are until the
        // deadline.
        QTest::qWait(5);
    }
    return true;
}

// Waits, within the bound, until `spy` has seen `count` signals.
bool WaitForSignals(QSignalSpy& spy, qsizetype count) {
    // At least `count`, not exactly: an extra signal must not turn into a timeout. Counts are
    // cumulative over the life of the spy, so waiting for a second signal means passing 2. Tests
    // that need an exact number compare it afterwards.
    return WaitUntil([&] { return spy.count() >= count; });
}

// The stand-in portal, running for as long as the object lives.
class FakePortal {
public:
    // The constructor cannot report failure itself; a test has to check running() before it uses
    // the portal, and output() then tells why it did not start.
    explicit FakePortal(const QStringList& options = {}) {
        // With stderr merged in, a Python traceback ends up in output() and so in the message of a
        // failed assertion.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(qEnvironmentVariable("CODARVINE_PORTAL_PYTHON", QStringLiteral("python3")),
                        QStringList{QStringLiteral(CODARVINE_FAKE_PORTAL)} + options);
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        // The wait ends on either of two events: the name appears, or the process has ended. The
        // second spares a script that dies at once the full ten seconds; the state check after the
        // wait then tells the two apart.
        m_running =
            m_process.waitForStarted() && WaitUntil([&] {
                return bus->isServiceRegistered(kPortalName).value() || m_process.state() == QProcess::NotRunning;
            }) &&
            m_process.state() == QProcess::Running;
    }
    // Asks the process to end first and kills it only when it has not done so within the bound, so
    // the destructor does not leave it running for the next test.
    ~FakePortal() {
        m_process.terminate();
        if (!m_process.waitForFinished(kWaitMs)) {
            m_process.kill();
            m_process.waitForFinished();
        }
        // The next test's portal must not be mistaken for this one.
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        // The end of the process and the release of its name on the bus are separate events, so
        // waiting for the process alone is not enough. A timeout here goes unreported.
        WaitUntil([&] { return !bus->isServiceRegistered(kPortalName).value(); });
    }
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    // Settled once in the constructor: it tells whether the portal came up, not whether the
    // process is alive now.
    bool running() const { return m_running; }
    // Reading consumes the text: a second call returns just what was printed since the first.
    std::string output() { return m_process.readAll().toStdString(); }

    // Every call the portal has had, in order. Asked on the session bus connection: it comes after every call a
    // keyboard on that connection sent before.
    QStringList calls() const { return control(QStringLiteral("Calls")).value(0).toStringList(); }
    // Keeps the entries containing "key " in their order, so a character typed once gives two of
    // them, pressed and released.
    QStringList keys() const { return calls().filter(QStringLiteral("key ")); }
    // Ends every session as the user does from the desktop's indicator.
    void closeSessions() const { control(QStringLiteral("CloseSessions")); }
    // Sessions begun and neither closed by their program nor ended by the portal.
    uint openSessions() const { return control(QStringLiteral("OpenSessions")).value(0).toUInt(); }

private:
    static QVariantList control(const QString& method) {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(kPortalName, QStringLiteral("/test/codarvine/FakePortal"),
                                           QStringLiteral("test.codarvine.FakePortal"), method));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments();
    }

    QProcess m_process;
    bool m_running = false;
};

// The signals of one keyboard, counted.
struct Spies {
    // Has to be made before the keyboard's start(): a spy records nothing that was emitted before
    // it was connected.
    explicit Spies(PortalKeyboard& keyboard)
        : ready(&keyboard, &PortalKeyboard::ready), refused(&keyboard, &PortalKeyboard::refused),
          unavailable(&keyboard, &PortalKeyboard::unavailable), closed(&keyboard, &PortalKeyboard::sessionClosed),
          token(&keyboard, &PortalKeyboard::restoreTokenChanged) {}
    QSignalSpy ready;
    QSignalSpy refused;
    QSignalSpy unavailable;
    QSignalSpy closed;
    QSignalSpy token;
};

// Shared by all tests that need the bus. startReady() fills the three members for tests that begin
// with a working session; the others make a portal with options of their own and a local keyboard,
// which is destroyed before the fixture's portal.
class PortalKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // FakePortal claims the well-known name of the real desktop portal, so on a user's own
        // session bus the two would compete for it. Skipping in SetUp() keeps the test body from
        // running.
        if (!qEnvironmentVariableIsSet("CODARVINE_PRIVATE_BUS")) {
            GTEST_SKIP() << "runs only on a private bus: start it through tests/portal/run-on-private-bus.sh";
        }
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
    }

    // Starts a portal with `options` and a keyboard session on it; the keyboard reports ready.
    void startReady(const QStringList& options = {}) {
        // A failed ASSERT below leaves just this function, not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE; otherwise they would go on with a
        // null keyboard or a session that never started.
        portal = std::make_unique<FakePortal>(options);
        ASSERT_TRUE(portal->running()) << portal->output();
        keyboard = std::make_unique<PortalKeyboard>(QDBusConnection::sessionBus());
        spies = std::make_unique<Spies>(*keyboard);
        keyboard->start();
        ASSERT_TRUE(WaitForSignals(spies->ready, 1)) << keyboard->problemText().toStdString() << portal->output();
        ASSERT_EQ(keyboard->state(), State::Started);
    }

    // The order of these members matters: they are destroyed from last to first, so the spies go
    // before the keyboard and the keyboard goes while its portal is still there.
    std::unique_ptr<FakePortal> portal;
    std::unique_ptr<PortalKeyboard> keyboard;
    std::unique_ptr<Spies> spies;
};

// A repeat window that never suppresses a text: each test types distinct texts anyway.
class AlwaysOpenRepeatWindow final : public codarvine::RepeatWindow {
public:
    // Together with the empty restart(), this keeps the wedge test independent of timers and of
    // how fast the machine is.
    bool isRunning() const override { return false; }
    void restart(int /*milliseconds*/) override {}
};

// What the portal records for a keysym pressed and released.
QStringList Stroke(unsigned keysym) {
    // Lower-case hex without padding, to match the portal's record character by character: 0x39
    // gives "key 0x39 pressed" and "key 0x39 released".
    const QString hex = QString::number(keysym, 16);
    return {QStringLiteral("key 0x%1 pressed").arg(hex), QStringLiteral("key 0x%1 released").arg(hex)};
}

// One portal version and what the keyboard must do with it. `expectedCalls` is compared with the
// whole record, so an additional, missing or reordered call fails the test.
struct HandshakeCase {
    const char* name;
    int version;
    QStringList expectedCalls;
    bool tokenGiven;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it, a failure would show the raw bytes of the row.
void PrintTo(const HandshakeCase& row, std::ostream* out) {
    *out << row.name;
}

class PortalHandshake : public PortalKeyboardTest, public ::testing::WithParamInterface<HandshakeCase> {};

// Does the steps of startReady() by hand, because it has to set the parent window first and look
// at the keyboard between start() and the portal's answer.
TEST_P(PortalHandshake, AsksForAKeyboardSessionThatLastsUntilRevoked) {
    const HandshakeCase& row = GetParam();
    portal = std::make_unique<FakePortal>(QStringList{QStringLiteral("--version"), QString::number(row.version)});
    ASSERT_TRUE(portal->running()) << portal->output();
    PortalKeyboard portalKeyboard(QDBusConnection::sessionBus());
    // Set before start(), since it travels with the Start call and shows up there as
    // "parent_window=x11:2a".
    portalKeyboard.setParentWindow(QStringLiteral("x11:2a"));
    Spies heard(portalKeyboard);
    QSignalSpy states(&portalKeyboard, &PortalKeyboard::stateChanged);

    portalKeyboard.start();
    EXPECT_EQ(portalKeyboard.state(), State::Starting) << "the answer comes later, not while start() waits";
    // untypable() names the first character that cannot be typed, and gives nullopt when the whole
    // text can be, as checked below once the session has started.
    EXPECT_EQ(portalKeyboard.untypable(U"0"), U'0') << "nothing can be typed before the user allows it";
    ASSERT_TRUE(WaitForSignals(heard.ready, 1)) << portalKeyboard.problemText().toStdString() << portal->output();

    EXPECT_EQ(portal->calls(), row.expectedCalls);
    EXPECT_EQ(portalKeyboard.state(), State::Started);
    EXPECT_EQ(portalKeyboard.problem(), Problem::None);
    EXPECT_EQ(heard.ready.count(), 1);
    // Counts cannot be negative, so a sum of zero proves that neither signal came. The later tests
    // use the same shortcut.
    EXPECT_EQ(heard.refused.count() + heard.unavailable.count(), 0);
    EXPECT_EQ(states.count(), 2) << "Starting, then Started";
    EXPECT_EQ(heard.token.count(), row.tokenGiven ? 1 : 0);
    EXPECT_EQ(portalKeyboard.restoreToken(), row.tokenGiven ? QStringLiteral("restore-token-1") : QString());
    EXPECT_EQ(portalKeyboard.untypable(U"04A1B2C3"), std::nullopt);
    EXPECT_EQ(portalKeyboard.wayIn(), codarvine::KeyWayIn::DesktopPortal);
    EXPECT_FALSE(portalKeyboard.capsLockOn());

    // count() compares whole entries, so this finds the one CreateSession of the first start() and
    // would find two if the second had begun another session.
    portalKeyboard.start();
    EXPECT_EQ(portal->calls().count(QStringLiteral("CreateSession")), 1) << "a started session is not asked again";
}

// The version 1 row expects an empty persist_mode and no token afterwards. restore_token is empty
// in both rows because a new keyboard has none to offer. The last argument turns the row names
// into test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Versions, PortalHandshake,
    ::testing::Values(HandshakeCase{"Persisting",
                                    2,
                                    {"CreateSession", "SelectDevices types=1 persist_mode=2 restore_token=",
                                     "Start parent_window=x11:2a"},
                                    true},
                      // A portal before restorable sessions would not know the options.
                      HandshakeCase{"BeforePersistence",
                                    1,
                                    {"CreateSession", "SelectDevices types=1 persist_mode= restore_token=",
                                     "Start parent_window=x11:2a"},
                                    false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// `expected` holds the strokes of this row alone, those of the entry end included.
struct TypingCase {
    std::u32string text;
    EntryEnd end;
    QStringList expected;
};

TEST_F(PortalKeyboardTest, TypesEachCharacterAsItsKeysymPressedAndReleasedThenTheEntryEnd) {
    ASSERT_NO_FATAL_FAILURE(startReady());
    // Holds for ASCII text only, where the keysym equals the character code. An `end` of 0 stands
    // for no closing stroke.
    const auto strokes = [](const std::string& ascii, unsigned end) {
        QStringList keys;
        for (const char character : ascii) {
            keys += Stroke(static_cast<unsigned char>(character));
        }
        if (end != 0) {
            keys += Stroke(end);
        }
        return keys;
    };
    // A stroke makes two entries. The first row has 8 characters and Enter, so 18 entries; the
    // second has 9 and Tab, so 20; the third has 4 and no end, so 8.
    const TypingCase cases[] = {
        {U"04A1B2C3", EntryEnd::Enter, strokes("04A1B2C3", 0xff0d)},
        {U"123,45678", EntryEnd::Tab, strokes("123,45678", 0xff09)},
        {U"0012", EntryEnd::Nothing, strokes("0012", 0)},
    };
    // Grows with the rows, because the portal's record is not cleared between them: 18 entries are
    // expected after the first row, 38 after the second and 46 after the third.
    QStringList expected;
    for (const TypingCase& row : cases) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        keyboard->typeText(row.text, row.end, false);
        expected += row.expected;
        EXPECT_EQ(portal->keys(), expected);
    }
}

// Needs no portal and no bus, as keysymFor() is static, so it runs even where the fixture's tests
// are skipped.
TEST(PortalKeysyms, OfTypableCharactersOnly) {
    // A keysym of 0 means not typable. Beyond the legacy keysyms the value is 0x1000000 plus the
    // code point, so U+1F600 becomes 0x101f600. 0xDC00 is a lone surrogate and 0x110000 is one
    // past the last code point; neither can be written as a character literal, hence the plain
    // numbers.
    const struct {
        char32_t character;
        quint32 keysym;
    } cases[] = {
        {U'0', 0x30},
        {U'A', 0x41},
        {U'z', 0x7a},
        {U',', 0x2c},
        {U' ', 0x20},
        {U'é', 0xe9},
        {U'\U0001F600', 0x101f600}, // Latin-1 is itself; beyond any legacy keysym, Unicode's
        {U'\t', 0},
        {U'\r', 0},
        {U'\x7f', 0},
        {0xDC00, 0},
        {0x110000, 0}, // not typable
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<unsigned>(row.character));
        EXPECT_EQ(PortalKeyboard::keysymFor(row.character), row.keysym);
    }
    // A Polish letter has some keysym, legacy or Unicode.
    EXPECT_NE(PortalKeyboard::keysymFor(U'ą'), 0u);
}

TEST_F(PortalKeyboardTest, TheRestoreTokenOfOneSessionIsOfferedAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(startReady());
    ASSERT_EQ(spies->token.count(), 1);
    const QString stored = spies->token.at(0).at(0).toString();
    EXPECT_EQ(stored, QStringLiteral("restore-token-1"));

    // The next run of the program, on a connection of its own, with the token from its settings.
    QDBusConnection nextRun = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("next-run"));
    {
        // The inner block makes the keyboard and its spies go before their connection is dropped
        // below. The first keyboard keeps its own session on the same portal meanwhile.
        PortalKeyboard next(nextRun);
        Spies nextSignals(next);
        // Has to come before start(), because the token is handed over in the SelectDevices call.
        next.setRestoreToken(stored);
        next.start();
        ASSERT_TRUE(WaitForSignals(nextSignals.ready, 1)) << next.problemText().toStdString() << portal->output();
        // The first entry is from startReady(), whose keyboard had no token yet; the second is
        // from this one and carries the stored token.
        EXPECT_EQ(portal->calls().filter(QStringLiteral("SelectDevices")),
                  QStringList({"SelectDevices types=1 persist_mode=2 restore_token=",
                               "SelectDevices types=1 persist_mode=2 restore_token=restore-token-1"}));
        // Each token serves once; the new one must be kept for the run after.
        ASSERT_EQ(nextSignals.token.count(), 1);
        EXPECT_EQ(nextSignals.token.at(0).at(0).toString(), QStringLiteral("restore-token-2"));
        EXPECT_EQ(next.restoreToken(), QStringLiteral("restore-token-2"));
    }
    // Qt keeps a named connection registered until it is removed by that name.
    QDBusConnection::disconnectFromBus(QStringLiteral("next-run"));
}

TEST_F(PortalKeyboardTest, ARefusalIsReportedOnceAndNoKeyIsSent) {
    // Response 1 from Start makes the keyboard Refused with Problem::Cancelled; the table of
    // PortalUnavailable shows that response 2 leads to Unavailable with Problem::Failed instead.
    portal = std::make_unique<FakePortal>(QStringList{QStringLiteral("--start-response"), QStringLiteral("1")});
    ASSERT_TRUE(portal->running()) << portal->output();
    PortalKeyboard portalKeyboard(QDBusConnection::sessionBus());
    Spies heard(portalKeyboard);

    portalKeyboard.start();
    ASSERT_TRUE(WaitForSignals(heard.refused, 1));
    EXPECT_EQ(portalKeyboard.state(), State::Refused);
    EXPECT_EQ(portalKeyboard.problem(), Problem::Cancelled);
    EXPECT_FALSE(portalKeyboard.problemText().isEmpty());
    EXPECT_EQ(portalKeyboard.untypable(U"04A1B2C3"), U'0');

    portalKeyboard.typeText(U"04A1B2C3", EntryEnd::Enter, false);
    EXPECT_EQ(portal->keys(), QStringList());
    EXPECT_EQ(portal->openSessions(), 0u);
    // No parent window was set in this test, so the whole entry ends at the equals sign.
    EXPECT_EQ(portal->calls().count(QStringLiteral("Start parent_window=")), 1) << "the user is not asked again";
    EXPECT_EQ(heard.refused.count(), 1);
    EXPECT_EQ(heard.unavailable.count() + heard.ready.count() + heard.token.count(), 0);

    // Asked again only when the user starts keyboard mode again.
    portalKeyboard.start();
    ASSERT_TRUE(WaitForSignals(heard.refused, 2));
    EXPECT_EQ(portal->calls().count(QStringLiteral("CreateSession")), 2);
}

TEST_F(PortalKeyboardTest, AClosedSessionIsNoticedAndTheNextStartAsksForANewOne) {
    ASSERT_NO_FATAL_FAILURE(startReady());
    portal->closeSessions();
    // The portal has already ended the session when closeSessions() returns, but the keyboard
    // learns of it from a signal, which needs the event loop to run.
    ASSERT_TRUE(WaitForSignals(spies->closed, 1));
    EXPECT_EQ(keyboard->state(), State::Idle);
    EXPECT_EQ(keyboard->untypable(U"7"), U'7');
    keyboard->typeText(U"7", EntryEnd::Nothing, false);
    EXPECT_EQ(portal->keys(), QStringList()) << "no key into a session that is gone";

    keyboard->start();
    ASSERT_TRUE(WaitForSignals(spies->ready, 2)) << keyboard->problemText().toStdString() << portal->output();
    EXPECT_EQ(portal->calls().count(QStringLiteral("CreateSession")), 2);
    // Nobody called setRestoreToken() here: the keyboard offers the token it received with its
    // first session.
    EXPECT_EQ(portal->calls().filter(QStringLiteral("SelectDevices")).last(),
              QStringLiteral("SelectDevices types=1 persist_mode=2 restore_token=restore-token-1"));
    keyboard->typeText(U"7", EntryEnd::Nothing, false);
    // Exactly one stroke, although "7" was typed twice: the text given while the session was
    // closed is dropped, not kept and sent later.
    EXPECT_EQ(portal->keys(), Stroke(0x37));
    EXPECT_EQ(spies->closed.count(), 1);
    EXPECT_EQ(spies->refused.count() + spies->unavailable.count(), 0);
}

TEST_F(PortalKeyboardTest, StoppingClosesTheSession) {
    ASSERT_NO_FATAL_FAILURE(startReady());
    keyboard->stop();
    // Checked without a wait: the state is Idle as soon as stop() returns.
    EXPECT_EQ(keyboard->state(), State::Idle);
    EXPECT_EQ(portal->calls().last(), QStringLiteral("Close"));
    EXPECT_EQ(portal->openSessions(), 0u);
    EXPECT_EQ(spies->closed.count(), 0) << "closed by the program, not revoked";
}

TEST_F(PortalKeyboardTest, StoppingWhileTheUserIsAskedClosesTheSession) {
    portal = std::make_unique<FakePortal>(QStringList{QStringLiteral("--start-unanswered")});
    ASSERT_TRUE(portal->running()) << portal->output();
    PortalKeyboard portalKeyboard(QDBusConnection::sessionBus());
    Spies heard(portalKeyboard);
    portalKeyboard.start();
    // No signal of the keyboard marks this moment, so the portal's record is polled. The pauses
    // between the looks let the keyboard take in the replies that lead it from CreateSession to
    // Start.
    ASSERT_TRUE(WaitUntil([&] { return portal->calls().contains(QStringLiteral("Start parent_window=")); }));
    EXPECT_EQ(portalKeyboard.state(), State::Starting);

    portalKeyboard.stop();
    EXPECT_EQ(portalKeyboard.state(), State::Idle);
    EXPECT_EQ(portal->openSessions(), 0u);
    EXPECT_EQ(heard.ready.count() + heard.refused.count() + heard.unavailable.count() + heard.closed.count(), 0);
}

// The wedge as the window uses it: a code is typed once the user has allowed it, and reported, not typed, before.
TEST_F(PortalKeyboardTest, TheWedgeTypesThroughTheSessionOnlyOnceItIsStarted) {
    portal = std::make_unique<FakePortal>();
    ASSERT_TRUE(portal->running()) << portal->output();
    PortalKeyboard portalKeyboard(QDBusConnection::sessionBus());
    Spies heard(portalKeyboard);
    AlwaysOpenRepeatWindow window;
    // The keyboard and the repeat window are declared before the wedge and so outlive it.
    codarvine::KeyboardWedge wedge(&portalKeyboard, window);
    wedge.setEntryEnd(EntryEnd::Enter);
    std::vector<std::pair<std::string, char32_t>> reports;
    wedge.setUntypableReport(
        [&](const std::string& text, char32_t character) { reports.emplace_back(text, character); });

    wedge.TypeText("04A1B2C3");
    ASSERT_EQ(reports.size(), 1u) << "not started yet: the window asks state() why";
    // The report carries the whole text and the first character that could not be typed, here the
    // '0' that opens it.
    EXPECT_EQ(reports[0], std::make_pair(std::string("04A1B2C3"), U'0'));

    portalKeyboard.start();
    ASSERT_TRUE(WaitForSignals(heard.ready, 1)) << portalKeyboard.problemText().toStdString() << portal->output();
    wedge.TypeText("9");
    EXPECT_EQ(reports.size(), 1u);
    // Just the strokes of "9" and Enter: the code refused before the start is not typed
    // afterwards.
    EXPECT_EQ(portal->keys(), Stroke(0x39) + Stroke(0xff0d));
}

// One way for the portal to be of no use, and the problem to be reported for it. `options` are
// ignored when `portalRunning` is false.
struct UnavailableCase {
    const char* name;
    bool portalRunning;
    QStringList options;
    Problem problem;
};
void PrintTo(const UnavailableCase& row, std::ostream* out) {
    *out << row.name;
}

class PortalUnavailable : public PortalKeyboardTest, public ::testing::WithParamInterface<UnavailableCase> {};

TEST_P(PortalUnavailable, IsReportedOnceWithItsReason) {
    const UnavailableCase& row = GetParam();
    // Without a portal the fixture's pointer stays null, which the checks on the portal's record
    // further down rely on.
    if (row.portalRunning) {
        portal = std::make_unique<FakePortal>(row.options);
        ASSERT_TRUE(portal->running()) << portal->output();
    }
    PortalKeyboard portalKeyboard(QDBusConnection::sessionBus());
    Spies heard(portalKeyboard);

    portalKeyboard.start();
    ASSERT_TRUE(WaitForSignals(heard.unavailable, 1));
    EXPECT_EQ(portalKeyboard.state(), State::Unavailable);
    EXPECT_EQ(portalKeyboard.problem(), row.problem) << portalKeyboard.problemText().toStdString();
    // The signal brings the same text that problemText() returns, so a listener need not ask for
    // it.
    EXPECT_EQ(heard.unavailable.at(0).at(0).toString(), portalKeyboard.problemText());
    EXPECT_EQ(portalKeyboard.untypable(U"1"), U'1');
    portalKeyboard.typeText(U"1", EntryEnd::Enter, false);
    if (portal) {
        EXPECT_EQ(portal->keys(), QStringList());
        EXPECT_EQ(portal->openSessions(), 0u) << "a session begun is closed again";
    }
    // Counted again after the attempt to type, which must not report the problem a second time.
    EXPECT_EQ(heard.unavailable.count(), 1);
    EXPECT_EQ(heard.ready.count() + heard.refused.count(), 0);
}

// A keyboard missing from the offered device types and one missing from the granted types are
// separate rows that end in the same problem.
INSTANTIATE_TEST_SUITE_P(
    Reasons, PortalUnavailable,
    ::testing::Values(UnavailableCase{"NoPortal", false, {}, Problem::PortalMissing},
                      UnavailableCase{"NoRemoteDesktop", true, {"--without-remote-desktop"}, Problem::NoRemoteDesktop},
                      UnavailableCase{"NoKeyboardOffered", true, {"--device-types", "2"}, Problem::NoKeyboard},
                      UnavailableCase{"NoKeyboardGranted", true, {"--granted-types", "2"}, Problem::NoKeyboard},
                      UnavailableCase{"EndedOtherwise", true, {"--start-response", "2"}, Problem::Failed}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace

int main(int argc, char** argv) {
    // Qt's event loop and its D-Bus connections need an application object, so it is made before
    // the tests run and lives until they have finished.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
