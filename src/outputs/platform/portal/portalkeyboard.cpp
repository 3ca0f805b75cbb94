/*
 * Types text through the desktop portal's RemoteDesktop interface, once a session has been
 * negotiated over D-Bus without blocking. start() reads the portal's properties, then
 * CreateSession, SelectDevices and Start follow one another, each sent by callWithRequest() and
 * answered by a Response signal that onResponse() uses to go on to the next. m_step says which
 * answer is awaited, and m_attempt lets replies to an abandoned attempt be dropped. Errors along
 * the way end in fail(), which closes the session and reports the reason. Only in State::Started
 * does typeText() send keysyms, to the session named by m_sessionPath.
 */
#include "outputs/platform/portal/portalkeyboard.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

#include <atomic>
#include <vector>

#if defined(CODARVINE_PORTAL_XKBCOMMON)
#include <xkbcommon/xkbcommon.h>
#endif

namespace codarvine {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

constexpr uint kKeyboard = 1;            // device type bit of a keyboard
constexpr uint kPersistUntilRevoked = 2; // the session may be restored until the user revokes it
constexpr uint kFirstVersionWithPersistence = 2;
// Response code 0 means success; onResponse() treats any code other than 0 and this one as a
// failure.
constexpr uint kResponseCancelled = 1;

constexpr quint32 kKeysymReturn = 0xff0d;
constexpr quint32 kKeysymTab = 0xff09;
constexpr quint32 kPressed = 1;
constexpr quint32 kReleased = 0;

// The portal answers with a string where the documentation says object path, and some versions the other way.
QString PathFrom(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>().path();
    }
    // A missing entry is an invalid QVariant and comes out as an empty string, which onResponse()
    // takes to mean that no session was created.
    return value.toString();
}

} // namespace

PortalKeyboard::PortalKeyboard(QDBusConnection connection, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)) {}

// Does the closing part of stop() without setState(), so no stateChanged is emitted from an object
// being destroyed.
PortalKeyboard::~PortalKeyboard() {
    stopListeningToRequest();
    closeSession();
}

// Zero stands for no keysym, and untypable() relies on that. Without xkbcommon, é (U+00E9) stays
// 0xE9 while ą (U+0105) becomes 0x01000105.
quint32 PortalKeyboard::keysymFor(char32_t character) {
    if (!IsTypableCharacter(character)) {
        return 0;
    }
#if defined(CODARVINE_PORTAL_XKBCOMMON)
    // Legacy keysyms where a character has one (aogonek for ą): the desktop looks the keysym up in the user's layout,
    // whose keys carry those and not the Unicode ones.
    return xkb_utf32_to_keysym(character);
#else
    // Latin-1 keysyms are the characters themselves; any other character has its Unicode keysym.
    return character <= 0xFF ? character : 0x01000000u + character;
#endif
}

void PortalKeyboard::start() {
    if (m_state == State::Starting || m_state == State::Started) {
        return;
    }
    // Watchers still waiting from an earlier attempt hold the old number and ignore their replies.
    ++m_attempt;
    m_problem = Problem::None;
    m_problemText.clear();
    // Set before the portal is asked, so that a second start() in the meantime returns at once.
    setState(State::Starting);
    checkPortal();
}

void PortalKeyboard::stop() {
    // A reply still on its way must not carry on the handshake after the session has been closed.
    ++m_attempt;
    stopListeningToRequest();
    closeSession();
    m_problem = Problem::None;
    m_problemText.clear();
    setState(State::Idle);
}

// Without a started session the first character is returned, whatever it is. An empty text gives
// nullopt in any state, which is why typeText() checks the state separately.
std::optional<char32_t> PortalKeyboard::untypable(std::u32string_view text) {
    for (const char32_t character : text) {
        if (m_state != State::Started || keysymFor(character) == 0) {
            return character;
        }
    }
    return std::nullopt;
}

void PortalKeyboard::typeText(std::u32string_view text, EntryEnd end, bool /*capsLockOn: keysyms carry the case*/) {
    if (m_state != State::Started || untypable(text)) {
        return; // nothing half typed: the wedge checks untypable() first
    }
    // The whole list is built before anything is sent, with the end key as one more keysym: "ab"
    // with Enter makes three keysyms and so six calls.
    std::vector<quint32> keysyms;
    keysyms.reserve(text.size() + 1);
    for (const char32_t character : text) {
        keysyms.push_back(keysymFor(character));
    }
    if (end == EntryEnd::Enter) {
        keysyms.push_back(kKeysymReturn);
    } else if (end == EntryEnd::Tab) {
        keysyms.push_back(kKeysymTab);
    }
    // Sent without waiting: calls on one connection reach the portal in the order they were sent.
    for (const quint32 keysym : keysyms) {
        for (const quint32 keyState : {kPressed, kReleased}) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(kService, kPath, kRemoteDesktop, QStringLiteral("NotifyKeyboardKeysym"));
            // D-Bus matches arguments by type: the portal's signature has the keysym as a signed
            // and the key state as an unsigned 32-bit integer, hence the cast.
            call << QVariant::fromValue(QDBusObjectPath(m_sessionPath)) << QVariantMap() << static_cast<qint32>(keysym)
                 << keyState;
            m_connection.send(call);
        }
    }
}

// One GetAll call shows whether the portal is there, whether it has the RemoteDesktop interface,
// its version and its device types.
void PortalKeyboard::checkPortal() {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("GetAll"));
    call << kRemoteDesktop;
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, attempt = m_attempt](QDBusPendingCallWatcher* w) {
        // The watcher is still emitting its signal here, so it may only be deleted later, from the
        // event loop.
        w->deleteLater();
        if (attempt != m_attempt) {
            return;
        }
        const QDBusPendingReply<QVariantMap> reply = *w;
        if (reply.isError()) {
            // NameHasNoOwner and the family of Spawn errors are recognised by name, the others by
            // their type.
            const QDBusError::ErrorType type = reply.error().type();
            const QString name = reply.error().name();
            // Not running and not startable on demand, or no session bus at all.
            const bool missing = type == QDBusError::ServiceUnknown || type == QDBusError::NoServer ||
                                 type == QDBusError::Disconnected ||
                                 name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
                                 name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn"));
            if (missing) {
                fail(Problem::PortalMissing,
                     QStringLiteral("No desktop portal is running: %1").arg(reply.error().message()));
            } else {
                fail(Problem::NoRemoteDesktop,
                     QStringLiteral("The desktop portal offers no remote desktop: %1").arg(reply.error().message()));
            }
            return;
        }
        const QVariantMap properties = reply.value();
        // A reply without an error may still lack the interface's properties, and that counts as
        // no remote desktop.
        if (!properties.contains(QStringLiteral("version"))) {
            fail(Problem::NoRemoteDesktop, QStringLiteral("The desktop portal offers no remote desktop"));
            return;
        }
        m_version = properties.value(QStringLiteral("version")).toUInt();
        // The value is a set of bits: 3 includes the keyboard (3 & 1 is 1), 2 does not. A missing
        // property reads as 0 and ends here as well.
        if ((properties.value(QStringLiteral("AvailableDeviceTypes")).toUInt() & kKeyboard) == 0) {
            fail(Problem::NoKeyboard, QStringLiteral("The desktop's remote desktop offers no keyboard"));
            return;
        }
        createSession();
    });
}

// Two tokens are needed because two objects come into being: the request that carries the answer
// and the session itself. For the connection ":1.42" the session path ends in /session/1_42/ and
// the session token. If the portal names another path, onResponse() switches to it.
void PortalKeyboard::createSession() {
    const QString token = newToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    const QString sessionToken = newToken();
    options.insert(QStringLiteral("session_handle_token"), sessionToken);
    // Known before the portal answers, so that stop() can close a session the portal is still creating.
    listenToSession(QStringLiteral("%1/session/%2/%3").arg(kPath, callerElement(), sessionToken));
    callWithRequest(Step::CreateSession, QStringLiteral("CreateSession"), {options}, token);
}

void PortalKeyboard::selectDevices() {
    const QString token = newToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("types"), kKeyboard);
    if (m_version >= kFirstVersionWithPersistence) {
        // Asked for even when there is no token yet, as this is what makes the portal hand one out
        // in the answer to Start.
        options.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
        if (!m_restoreToken.isEmpty()) {
            options.insert(QStringLiteral("restore_token"), m_restoreToken);
        }
    }
    callWithRequest(Step::SelectDevices, QStringLiteral("SelectDevices"),
                    {QVariant::fromValue(QDBusObjectPath(m_sessionPath)), options}, token);
}

// The reply to this call only names the request; the user's decision comes later as a Response,
// however long the dialog stays open.
void PortalKeyboard::startSession() {
    const QString token = newToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    callWithRequest(Step::Start, QStringLiteral("Start"),
                    {QVariant::fromValue(QDBusObjectPath(m_sessionPath)), m_parentWindow, options}, token);
}

void PortalKeyboard::callWithRequest(Step step, const QString& method, const QVariantList& arguments,
                                     const QString& token) {
    // The answer may come before the call's reply: listen on the path the portal will use before calling.
    m_step = step;
    listenToRequest(QStringLiteral("%1/request/%2/%3").arg(kPath, callerElement(), token));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kRemoteDesktop, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, step, method, attempt = m_attempt](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                // When the Response came first, onResponse() has already moved m_step on. Without
                // this check the late reply would see a path other than m_requestPath and drop the
                // listener of the next request.
                if (attempt != m_attempt || m_step != step) {
                    return; // answered already, or given up
                }
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                if (reply.isError()) {
                    fail(Problem::Failed,
                         QStringLiteral("The desktop portal's %1 failed: %2").arg(method, reply.error().message()));
                    return;
                }
                // A portal older than predictable request paths names its own.
                const QString path = reply.value().path();
                if (path != m_requestPath) {
                    stopListeningToRequest();
                    listenToRequest(path);
                }
            });
}

// Only one request path is remembered, so the previous one must be disconnected before this is
// called. The signature in SLOT is matched as text at run time and has to change together with
// onResponse().
void PortalKeyboard::listenToRequest(const QString& path) {
    m_requestPath = path;
    m_connection.connect(kService, path, kRequest, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
}

void PortalKeyboard::stopListeningToRequest() {
    if (!m_requestPath.isEmpty()) {
        m_connection.disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                                SLOT(onResponse(uint, QVariantMap)));
        // Clearing the path makes a second call do nothing, as when fail() runs after onResponse()
        // has stopped listening.
        m_requestPath.clear();
    }
}

void PortalKeyboard::onResponse(uint response, const QVariantMap& results) {
    const Step step = m_step;
    if (step == Step::None) {
        return;
    }
    // Both are reset before the answer is acted on, because the next step sets its own m_step and
    // request path, which a later reset would wipe out.
    stopListeningToRequest();
    m_step = Step::None;
    if (response == kResponseCancelled) {
        fail(Problem::Cancelled, QStringLiteral("The user did not allow the program to type"));
        return;
    }
    if (response != 0) {
        fail(Problem::Failed, QStringLiteral("The desktop portal ended the request (response %1)").arg(response));
        return;
    }
    switch (step) {
    case Step::CreateSession: {
        const QString session = PathFrom(results.value(QStringLiteral("session_handle")));
        if (session.isEmpty()) {
            fail(Problem::Failed, QStringLiteral("The desktop portal created no session"));
            return;
        }
        // Usually the path foretold in createSession() was right and its listener stays; otherwise
        // the listener moves to the real session before any further call uses m_sessionPath.
        if (session != m_sessionPath) {
            stopListeningToSession();
            listenToSession(session);
        }
        selectDevices();
        break;
    }
    case Step::SelectDevices:
        startSession();
        break;
    case Step::Start: {
        // checkPortal() saw what the portal can offer; this is what was actually granted for the
        // session.
        if ((results.value(QStringLiteral("devices")).toUInt() & kKeyboard) == 0) {
            fail(Problem::NoKeyboard, QStringLiteral("The desktop portal granted no keyboard"));
            return;
        }
        const QString token = results.value(QStringLiteral("restore_token")).toString();
        // Announced only when it differs from the known token, and ahead of ready().
        if (!token.isEmpty() && token != m_restoreToken) {
            m_restoreToken = token;
            emit restoreTokenChanged(token);
        }
        // The state comes first, so that a slot connected to ready() can call typeText() straight
        // away.
        setState(State::Started);
        emit ready();
        break;
    }
    case Step::None:
        break;
    }
}

void PortalKeyboard::listenToSession(const QString& path) {
    // The user may end the session from the desktop's own indicator at any time.
    m_sessionPath = path;
    m_connection.connect(kService, path, kSession, QStringLiteral("Closed"), this, SLOT(onSessionClosed()));
}

// Leaves m_sessionPath as it is: callers still need it, or replace or clear it themselves.
void PortalKeyboard::stopListeningToSession() {
    m_connection.disconnect(kService, m_sessionPath, kSession, QStringLiteral("Closed"), this, SLOT(onSessionClosed()));
}

QString PortalKeyboard::callerElement() const {
    // The connection's unique name as the portal writes it into its object paths: ":1.42" as "1_42".
    return m_connection.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
}

void PortalKeyboard::onSessionClosed() {
    if (m_sessionPath.isEmpty()) {
        return;
    }
    stopListeningToSession();
    // Cleared before fail(), whose closeSession() would otherwise send Close to a session that has
    // already ended.
    m_sessionPath.clear();
    if (m_state == State::Starting) {
        fail(Problem::Failed, QStringLiteral("The desktop portal closed the session while it was being started"));
        return;
    }
    setState(State::Idle);
    emit sessionClosed();
}

// The problem and its text are stored before any signal goes out, so slots can read problem() and
// problemText(). Setting m_step to None also makes a pending reply to a portal request of this
// attempt be ignored. Only a cancelled dialog leads to Refused; every other problem leads to
// Unavailable.
void PortalKeyboard::fail(Problem problem, const QString& text) {
    stopListeningToRequest();
    m_step = Step::None;
    closeSession();
    m_problem = problem;
    m_problemText = text;
    if (problem == Problem::Cancelled) {
        setState(State::Refused);
        emit refused(text);
    } else {
        setState(State::Unavailable);
        emit unavailable(text);
    }
}

void PortalKeyboard::closeSession() {
    if (m_sessionPath.isEmpty()) {
        return;
    }
    // The listener goes first, so that a Closed signal following our own Close is not taken for
    // the user ending the session. With the path cleared afterwards, a repeated call, such as the
    // destructor's after stop(), sends nothing.
    stopListeningToSession();
    m_connection.send(QDBusMessage::createMethodCall(kService, m_sessionPath, kSession, QStringLiteral("Close")));
    m_sessionPath.clear();
}

// Stored before the signal, so slots that ask state() get the new value; setting the same state
// again emits nothing.
void PortalKeyboard::setState(State state) {
    if (state != m_state) {
        m_state = state;
        emit stateChanged(state);
    }
}

QString PortalKeyboard::newToken() {
    // Unique among this connection's requests and sessions, and a valid object path element.
    static std::atomic<quint64> counter = 0;
    // With the counter at 3 and the random number 0xBEEF this gives codarvine3_0000beef: the
    // number is padded to eight hexadecimal digits.
    return QStringLiteral("codarvine%1_%2")
        .arg(++counter)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

} // namespace codarvine
