// The desktop portal keyboard's session against a stand-in portal on a private session bus: the handshake, the
// restore token kept and used again, stopping, and every way the portal can say no.
#include "neverrepeating.h"
#include "outputs/keyboardwedge.h"
#include "outputs/platform/portal/portalkeyboard.h"
#include "portalfixture.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace codarvine::test {
namespace {

// One portal version and what it must bring about. expectedCalls is the portal's whole call log in
// order, so an extra, missing or swapped call fails the row. tokenGiven decides both how often the
// token signal comes and which token the keyboard holds afterwards.
struct HandshakeCase {
    const char* name;
    int version;
    QStringList expectedCalls;
    bool tokenGiven;
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside the struct.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const HandshakeCase& row, std::ostream* out) {
    *out << row.name;
}

// The fixture already brings ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PortalHandshake : public PortalKeyboardTest, public ::testing::WithParamInterface<HandshakeCase> {};

TEST_P(PortalHandshake, AsksForAKeyboardSessionThatLastsUntilRevoked) {
    const HandshakeCase& row = GetParam();
    portal = std::make_unique<FakePortal>(QStringList{QStringLiteral("--version"), QString::number(row.version)});
    ASSERT_TRUE(portal->running()) << portal->output();
    PortalKeyboard portalKeyboard(QDBusConnection::sessionBus());
    // Set before start(), because the Start call carries the window: "x11:2a" comes back in the
    // last line of the expected calls.
    portalKeyboard.setParentWindow(QStringLiteral("x11:2a"));
    // The spies are attached before start(), so that no signal of the handshake can be missed.
    Spies heard(portalKeyboard);
    QSignalSpy states(&portalKeyboard, &PortalKeyboard::stateChanged);

    portalKeyboard.start();
    EXPECT_EQ(portalKeyboard.state(), State::Starting) << "the answer comes later, not while start() waits";
    // untypable() gives the first character that cannot be typed. Before the session is started
    // that is the first of the text, and once it is started the same call gives nullopt for the
    // whole code.
    EXPECT_EQ(portalKeyboard.untypable(U"0"), U'0') << "nothing can be typed before the user allows it";
    // The checks below mean something only with a started session, so a missing ready ends the
    // test here and prints what both sides have to say.
    ASSERT_TRUE(WaitForSignals(heard.ready, 1)) << portalKeyboard.problemText().toStdString() << portal->output();

    EXPECT_EQ(portal->calls(), row.expectedCalls);
    EXPECT_EQ(portalKeyboard.state(), State::Started);
    EXPECT_EQ(portalKeyboard.problem(), Problem::None);
    EXPECT_EQ(heard.ready.count(), 1);
    EXPECT_EQ(heard.refused.count() + heard.unavailable.count(), 0);
    EXPECT_EQ(states.count(), 2) << "Starting, then Started";
    // Version 1 must neither signal a token nor leave one in restoreToken(); version 2 must do
    // both exactly once.
    EXPECT_EQ(heard.token.count(), row.tokenGiven ? 1 : 0);
    EXPECT_EQ(portalKeyboard.restoreToken(), row.tokenGiven ? QStringLiteral("restore-token-1") : QString());
    EXPECT_EQ(portalKeyboard.untypable(U"04A1B2C3"), std::nullopt);
    EXPECT_EQ(portalKeyboard.wayIn(), codarvine::KeyWayIn::DesktopPortal);
    EXPECT_FALSE(portalKeyboard.capsLockOn());

    portalKeyboard.start();
    EXPECT_EQ(portal->calls().count(QStringLiteral("CreateSession")), 1) << "a started session is not asked again";
}

// The last argument names each row after its name field. GoogleTest needs these names unique and
// made of letters, digits and underscores, so a new row's name must keep to that.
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

TEST_F(PortalKeyboardTest, TheRestoreTokenOfOneSessionIsOfferedAtTheNextStart) {
    // A fatal failure inside startReady() only leaves that helper; this wrapper ends the test as
    // well, before it uses a session that never started.
    ASSERT_NO_FATAL_FAILURE(startReady());
    ASSERT_EQ(spies->token.count(), 1);
    // The first index picks the emission, the second its argument: the token is what the signal
    // carries.
    const QString stored = spies->token.at(0).at(0).toString();
    EXPECT_EQ(stored, QStringLiteral("restore-token-1"));

    // The next run of the program, on a connection of its own, with the token from its settings.
    QDBusConnection nextRun = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("next-run"));
    {
        // The inner block destroys this keyboard and its spies before the connection's name is
        // given up below.
        PortalKeyboard next(nextRun);
        Spies nextSignals(next);
        // The token must be there before start(), since it goes out with SelectDevices during the
        // handshake.
        next.setRestoreToken(stored);
        next.start();
        ASSERT_TRUE(WaitForSignals(nextSignals.ready, 1)) << next.problemText().toStdString() << portal->output();
        // The same portal served both keyboards and its log keeps both runs: the first line has no
        // token to offer, the second offers the one stored from the first session.
        EXPECT_EQ(portal->calls().filter(QStringLiteral("SelectDevices")),
                  QStringList({"SelectDevices types=1 persist_mode=2 restore_token=",
                               "SelectDevices types=1 persist_mode=2 restore_token=restore-token-1"}));
        // Each token serves once; the new one must be kept for the run after.
        ASSERT_EQ(nextSignals.token.count(), 1);
        EXPECT_EQ(nextSignals.token.at(0).at(0).toString(), QStringLiteral("restore-token-2"));
        EXPECT_EQ(next.restoreToken(), QStringLiteral("restore-token-2"));
    }
    // Qt keeps connections by name for the whole process, so a later connectToBus() with this name
    // would otherwise get this connection back instead of a new one.
    QDBusConnection::disconnectFromBus(QStringLiteral("next-run"));
}

TEST_F(PortalKeyboardTest, ARefusalIsReportedOnceAndNoKeyIsSent) {
    // Answer 1 to Start has to end as Refused with Problem::Cancelled. Answer 2 is a row of the
    // unavailable cases below and ends as Unavailable with Problem::Failed.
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

    // Typing after a refusal must do nothing at all. The checks after it rule out a key sent, a
    // session left open, a second Start and a second refused signal.
    portalKeyboard.typeText(U"04A1B2C3", EntryEnd::Enter, false);
    EXPECT_EQ(portal->keys(), QStringList());
    EXPECT_EQ(portal->openSessions(), 0u);
    // count() compares whole entries, and no parent window was set here, so the entry ends at the
    // equals sign.
    EXPECT_EQ(portal->calls().count(QStringLiteral("Start parent_window=")), 1) << "the user is not asked again";
    EXPECT_EQ(heard.refused.count(), 1);
    EXPECT_EQ(heard.unavailable.count() + heard.ready.count() + heard.token.count(), 0);

    // Asked again only when the user starts keyboard mode again.
    portalKeyboard.start();
    // A spy counts over its whole life, so 2 means one more refusal after the first.
    ASSERT_TRUE(WaitForSignals(heard.refused, 2));
    EXPECT_EQ(portal->calls().count(QStringLiteral("CreateSession")), 2);
}

TEST_F(PortalKeyboardTest, AClosedSessionIsNoticedAndTheNextStartAsksForANewOne) {
    ASSERT_NO_FATAL_FAILURE(startReady());
    // The session ends from the portal's side here, which must give a closed signal; stop() ends
    // it from the program's side and must give none.
    portal->closeSessions();
    ASSERT_TRUE(WaitForSignals(spies->closed, 1));
    EXPECT_EQ(keyboard->state(), State::Idle);
    EXPECT_EQ(keyboard->untypable(U"7"), U'7');
    keyboard->typeText(U"7", EntryEnd::Nothing, false);
    EXPECT_EQ(portal->keys(), QStringList()) << "no key into a session that is gone";

    // The same object starts again without setRestoreToken(): it has kept the token of its first
    // session itself, and the SelectDevices check below sees it offered.
    keyboard->start();
    ASSERT_TRUE(WaitForSignals(spies->ready, 2)) << keyboard->problemText().toStdString() << portal->output();
    EXPECT_EQ(portal->calls().count(QStringLiteral("CreateSession")), 2);
    EXPECT_EQ(portal->calls().filter(QStringLiteral("SelectDevices")).last(),
              QStringLiteral("SelectDevices types=1 persist_mode=2 restore_token=restore-token-1"));
    keyboard->typeText(U"7", EntryEnd::Nothing, false);
    // 0x37 is the character 7. The log must hold this one stroke only, which also shows that the 7
    // typed while the session was gone was dropped and not kept for the new one.
    EXPECT_EQ(portal->keys(), Stroke(0x37));
    EXPECT_EQ(spies->closed.count(), 1);
    EXPECT_EQ(spies->refused.count() + spies->unavailable.count(), 0);
}

TEST_F(PortalKeyboardTest, StoppingClosesTheSession) {
    ASSERT_NO_FATAL_FAILURE(startReady());
    // Nothing is waited for after stop(): the state, the Close call and the session count must be
    // right as soon as it returns.
    keyboard->stop();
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
    // The keyboard signals nothing while the user is being asked, so the portal's own log tells
    // when Start has arrived. Stopping earlier would test another step of the handshake.
    ASSERT_TRUE(WaitUntil([&] { return portal->calls().contains(QStringLiteral("Start parent_window=")); }));
    EXPECT_EQ(portalKeyboard.state(), State::Starting);

    portalKeyboard.stop();
    EXPECT_EQ(portalKeyboard.state(), State::Idle);
    EXPECT_EQ(portal->openSessions(), 0u);
    // Counts cannot be negative, so a sum of 0 means that none of the four signals came.
    EXPECT_EQ(heard.ready.count() + heard.refused.count() + heard.unavailable.count() + heard.closed.count(), 0);
}

// One reason for having no keyboard. With portalRunning false no portal is started and the options
// are not used.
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
    // The signal carries the same text that problemText() gives afterwards, so a listener may use
    // either.
    EXPECT_EQ(heard.unavailable.at(0).at(0).toString(), portalKeyboard.problemText());
    EXPECT_EQ(portalKeyboard.untypable(U"1"), U'1');
    portalKeyboard.typeText(U"1", EntryEnd::Enter, false);
    // The row without a portal has no log to ask.
    if (portal) {
        EXPECT_EQ(portal->keys(), QStringList());
        EXPECT_EQ(portal->openSessions(), 0u) << "a session begun is closed again";
    }
    // Checked after typeText(), so typing into an unavailable keyboard must not report the reason
    // again.
    EXPECT_EQ(heard.unavailable.count(), 1);
    EXPECT_EQ(heard.ready.count() + heard.refused.count(), 0);
}

// Problem::NoKeyboard has two rows because it can show at two points: in the device types the
// portal offers, and in those it grants once the session is asked for.
INSTANTIATE_TEST_SUITE_P(
    Reasons, PortalUnavailable,
    ::testing::Values(UnavailableCase{"NoPortal", false, {}, Problem::PortalMissing},
                      UnavailableCase{"NoRemoteDesktop", true, {"--without-remote-desktop"}, Problem::NoRemoteDesktop},
                      UnavailableCase{"NoKeyboardOffered", true, {"--device-types", "2"}, Problem::NoKeyboard},
                      UnavailableCase{"NoKeyboardGranted", true, {"--granted-types", "2"}, Problem::NoKeyboard},
                      UnavailableCase{"EndedOtherwise", true, {"--start-response", "2"}, Problem::Failed}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace codarvine::test
