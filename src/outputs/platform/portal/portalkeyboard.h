// The keyboard wedge's way in on GNOME and KDE Plasma Wayland sessions: a remote desktop session of the XDG desktop
// portal with a keyboard only, which the user allows once (and, with the portal's restore token, not at every start).
#pragma once

#include "outputs/keyinjector.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace codarvine {

class PortalKeyboard final : public QObject, public KeyInjector {
    Q_OBJECT

public:
    enum class State {
        Idle,        // no session: never started, or the user or the portal closed it
        Starting,    // the portal is asked; the user may be looking at its dialog
        Started,     // keys can be typed
        Refused,     // the user said no; start() asks again
        Unavailable, // no portal, no remote desktop or no keyboard in it, or the portal failed; problem() says which
    };
    Q_ENUM(State)

    enum class Problem {
        None,
        PortalMissing,   // no desktop portal on the session bus
        NoRemoteDesktop, // the portal has no remote desktop back end (wlroots desktops, some older ones)
        NoKeyboard,      // the remote desktop offers or grants no keyboard
        Cancelled,       // the user cancelled the portal's dialog
        Failed,          // the portal ended the request otherwise, or a call failed
    };
    Q_ENUM(Problem)

    // The desktop's portal on `connection`: the session bus in the program, a private bus in tests.
    explicit PortalKeyboard(QDBusConnection connection, QObject* parent = nullptr);
    // Closes the session, so the desktop stops showing that the program may type.
    ~PortalKeyboard() override;
    PortalKeyboard(const PortalKeyboard&) = delete;
    PortalKeyboard& operator=(const PortalKeyboard&) = delete;

    // The token of the last allowed session, kept in the settings between runs: with it the portal may restore the
    // session without asking the user again. Give it before start(); a new one comes with every started session.
    void setRestoreToken(const QString& token) { m_restoreToken = token; }
    QString restoreToken() const { return m_restoreToken; }
    // The window the portal's dialog belongs to ("x11:<XID>", "wayland:<handle>"), empty where there is none.
    void setParentWindow(const QString& identifier) { m_parentWindow = identifier; }

    // Asks the portal for a keyboard session unless one is started or being started; the answer comes as ready(),
    // refused() or unavailable(). Never waits.
    void start();
    // Closes the session; the next start() asks again.
    void stop();

    State state() const { return m_state; }
    Problem problem() const { return m_problem; }
    // What went wrong in words, with the portal's own error where it gave one; empty while there is no problem.
    QString problemText() const { return m_problemText; }

    bool capsLockOn() override { return false; }
    // Everything while no session is started (state() tells why); otherwise a character that has no keysym.
    std::optional<char32_t> untypable(std::u32string_view text) override;
    // Each character as its keysym pressed and released, then the entry's end, in order; nothing while no session
    // is started.
    void typeText(std::u32string_view text, EntryEnd end, bool capsLockOn) override;
    KeyWayIn wayIn() const override { return KeyWayIn::DesktopPortal; }

    // The keysym the portal is given for `character`; none (0) for one without.
    static quint32 keysymFor(char32_t character);

signals:
    void stateChanged(codarvine::PortalKeyboard::State state);
    void ready();
    // The user cancelled the portal's dialog.
    void refused(const QString& reason);
    // The portal cannot give a keyboard: see problem().
    void unavailable(const QString& reason);
    // A started session came with a new token: keep it in the settings for the next run.
    void restoreTokenChanged(const QString& token);
    // The session ended without stop(): the user revoked it, or the portal ended it.
    void sessionClosed();

private slots:
    void onResponse(uint response, const QVariantMap& results);
    void onSessionClosed();

private:
    enum class Step { None, CreateSession, SelectDevices, Start };

    void checkPortal();
    void createSession();
    void selectDevices();
    void startSession();
    // Calls a remote desktop method that answers through a Request object, listening to that object first.
    void callWithRequest(Step step, const QString& method, const QVariantList& arguments, const QString& token);
    void listenToRequest(const QString& path);
    void stopListeningToRequest();
    void listenToSession(const QString& path);
    void stopListeningToSession();
    QString callerElement() const;
    void fail(Problem problem, const QString& text);
    void closeSession();
    void setState(State state);
    static QString newToken();

    QDBusConnection m_connection;
    State m_state = State::Idle;
    Problem m_problem = Problem::None;
    QString m_problemText;
    QString m_restoreToken;
    QString m_parentWindow;
    uint m_version = 0;
    Step m_step = Step::None;
    QString m_requestPath;
    QString m_sessionPath;
    // Replies to an earlier attempt are told apart from the current one's.
    quint64 m_attempt = 0;
};

} // namespace codarvine
