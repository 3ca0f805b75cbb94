// The stand-in portal (fakeportal.py) that a test starts on the private session bus, the keyboard's signals counted,
// and a fixture with a keyboard session started on the portal; waits are bounded, never fixed.
#pragma once

#include "outputs/platform/portal/portalkeyboard.h"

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

namespace codarvine::test {

using codarvine::EntryEnd;
using codarvine::PortalKeyboard;
using State = PortalKeyboard::State;
using Problem = PortalKeyboard::Problem;

inline const QString kPortalName = QStringLiteral("org.freedesktop.portal.Desktop");
inline constexpr int kWaitMs = 10000; // a bound for a slow machine, not an expected time

inline bool WaitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(kWaitMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

// Waits, within the bound, until `spy` has seen `count` signals.
inline bool WaitForSignals(QSignalSpy& spy, qsizetype count) {
    return WaitUntil([&] { return spy.count() >= count; });
}

// The stand-in portal, running for as long as the object lives.
class FakePortal {
public:
    explicit FakePortal(const QStringList& options = {}) {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(qEnvironmentVariable("CODARVINE_PORTAL_PYTHON", QStringLiteral("python3")),
                        QStringList{QStringLiteral(CODARVINE_FAKE_PORTAL)} + options);
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        m_running =
            m_process.waitForStarted() && WaitUntil([&] {
                return bus->isServiceRegistered(kPortalName).value() || m_process.state() == QProcess::NotRunning;
            }) &&
            m_process.state() == QProcess::Running;
    }
    ~FakePortal() {
        m_process.terminate();
        if (!m_process.waitForFinished(kWaitMs)) {
            m_process.kill();
            m_process.waitForFinished();
        }
        // The next test's portal must not be mistaken for this one.
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        WaitUntil([&] { return !bus->isServiceRegistered(kPortalName).value(); });
    }
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    bool running() const { return m_running; }
    std::string output() { return m_process.readAll().toStdString(); }

    // Every call the portal has had, in order. Asked on the session bus connection: it comes after every call a
    // keyboard on that connection sent before.
    QStringList calls() const { return control(QStringLiteral("Calls")).value(0).toStringList(); }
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

class PortalKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("CODARVINE_PRIVATE_BUS")) {
            GTEST_SKIP() << "runs only on a private bus: start it through tests/portal/run-on-private-bus.sh";
        }
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
    }

    // Starts a portal with `options` and a keyboard session on it; the keyboard reports ready.
    void startReady(const QStringList& options = {}) {
        portal = std::make_unique<FakePortal>(options);
        ASSERT_TRUE(portal->running()) << portal->output();
        keyboard = std::make_unique<PortalKeyboard>(QDBusConnection::sessionBus());
        spies = std::make_unique<Spies>(*keyboard);
        keyboard->start();
        ASSERT_TRUE(WaitForSignals(spies->ready, 1)) << keyboard->problemText().toStdString() << portal->output();
        ASSERT_EQ(keyboard->state(), State::Started);
    }

    std::unique_ptr<FakePortal> portal;
    std::unique_ptr<PortalKeyboard> keyboard;
    std::unique_ptr<Spies> spies;
};

// What the portal records for a keysym pressed and released.
inline QStringList Stroke(unsigned keysym) {
    const QString hex = QString::number(keysym, 16);
    return {QStringLiteral("key 0x%1 pressed").arg(hex), QStringLiteral("key 0x%1 released").arg(hex)};
}

} // namespace codarvine::test
