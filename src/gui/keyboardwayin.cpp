/*
 * Picks the key injector at a switch to keyboard mode and announces it through signals. open()
 * uses the fixed factory alone if one was given; otherwise it tries the Wayland virtual keyboard,
 * then the portal in a Wayland session, then the platform's own injector, as far as the build
 * includes them. The portal answers through its signals, and m_waiting marks the time until then.
 * Outcomes pass through use(), which sets m_injector before anyone is told, and describe() turns
 * the same state into text.
 */
#include "gui/keyboardwayin.h"

#include "gui/windowsettings.h"
#include "outputs/platformkeyinjector.h"

#if defined(CODARVINE_KEYS_WAYLAND)
#include "outputs/platform/wayland/waylandkeyinjector.h"
#endif
#if defined(CODARVINE_KEYS_PORTAL)
#include "outputs/platform/portal/portalkeyboard.h"

#include <QDBusConnection>
#endif

namespace codarvine {

namespace {

// Counts as set even when the variable is empty.
bool WaylandSession() {
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

#if defined(CODARVINE_KEYS_PORTAL)
// The desktop's own name for the user's messages ("GNOME", "KDE"), or a general word where it does not say.
QString DesktopName() {
    // Only the part before the first colon is kept: "GNOME-Classic:GNOME" gives "GNOME-Classic".
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").section(QLatin1Char(':'), 0, 0);
    return desktop.isEmpty() ? QStringLiteral("Wayland") : desktop;
}
#endif

} // namespace

KeyboardWayIn::KeyboardWayIn(Factory fixed, WindowSettings& settings, QObject* parent)
    : QObject(parent), m_fixed(std::move(fixed)), m_settings(settings) {}

KeyboardWayIn::~KeyboardWayIn() {
    // The wedge must not keep a way that is going.
    m_injector = nullptr;
}

void KeyboardWayIn::open() {
    // Set before the early return, because describe() gives its general sentence only until the
    // first call.
    m_opened = true;
    // A working injector is kept, and a portal request still unanswered is not started a second
    // time. After a refusal or a closed session both conditions are false, so the next call asks
    // again.
    if (m_injector || m_waiting != Waiting::No) {
        return;
    }
    // A factory that returns null ends the search too: no platform way is tried after it.
    if (m_fixed) {
        useOwned(m_fixed());
        if (!m_injector) {
            tellOnce(m_toldUnavailable,
                     tr("Wpisywanie kodów z klawiatury nie jest dostępne w tej sesji (brak serwera X)."));
        }
        return;
    }
#if defined(CODARVINE_KEYS_WAYLAND)
    // wlroots desktops: a keyboard of our own, whose keymap the user's layout cannot change.
    if (auto keyboard = MakeWaylandKeyInjector()) {
        useOwned(std::move(keyboard));
        return;
    }
#endif
#if defined(CODARVINE_KEYS_PORTAL)
    // GNOME and KDE Plasma: the user allows it once in the desktop's own dialog.
    if (WaylandSession()) {
        startPortal();
        return;
    }
#endif
    openLastWay();
}

void KeyboardWayIn::openLastWay() {
    useOwned(MakePlatformKeyInjector());
    if (!m_injector) {
        tellOnce(m_toldUnavailable,
                 WaylandSession()
                     ? tr("Wpisywanie kodów z klawiatury nie jest dostępne w tej sesji: pulpit Wayland nie "
                          "udostępnia wirtualnej klawiatury ani portalu zdalnego pulpitu, a serwera X nie ma. "
                          "Kody można skopiować z pól okna.")
                     : tr("Wpisywanie kodów z klawiatury nie jest dostępne w tej sesji (brak serwera X)."));
    }
}

void KeyboardWayIn::startPortal() {
#if defined(CODARVINE_KEYS_PORTAL)
    // Created once and reused for later requests, so the handlers below are connected a single
    // time and do not run twice per answer.
    if (!m_portal) {
        m_portal = new PortalKeyboard(QDBusConnection::sessionBus(), this);
        connect(m_portal, &PortalKeyboard::restoreTokenChanged, this,
                [this](const QString& token) { m_settings.setPortalRestoreToken(token); });
        connect(m_portal, &PortalKeyboard::ready, this, [this] {
            m_waiting = Waiting::No;
            m_portalEnded = false;
            use(m_portal);
        });
        connect(m_portal, &PortalKeyboard::refused, this, [this](const QString&) {
            m_waiting = Waiting::No;
            // Unlike the unavailable case below, a refusal does not fall back to another way: the
            // injector stays null until open() asks again.
            use(nullptr);
            tellOnce(m_toldPortal, tr("Pulpit %1 nie zezwolił na wpisywanie kodów, więc tryb klawiatury nie wpisze "
                                      "kodu do innych programów. Aby zapytać ponownie, wyłącz i włącz tryb "
                                      "klawiatury i zezwól w oknie pulpitu na sterowanie klawiaturą.")
                                       .arg(DesktopName()));
        });
        connect(m_portal, &PortalKeyboard::unavailable, this, [this](const QString&) {
            // No remote desktop here: X applications can still be reached through XWayland.
            m_waiting = Waiting::No;
            // Shares its flag with the refusal message, so whichever of the two comes first is the
            // only one shown.
            tellOnce(m_toldPortal,
                     tr("Pulpit %1 nie udostępnia portalu zdalnego pulpitu (xdg-desktop-portal z obsługą pulpitu "
                        "GNOME lub KDE), przez który program wpisuje kody do innych programów. Zainstaluj go albo "
                        "korzystaj z kopiowania kodów z pól okna.")
                         .arg(DesktopName()));
            openLastWay();
        });
        connect(m_portal, &PortalKeyboard::sessionClosed, this, [this] {
            // The user revoked it in the desktop: asked for again at the next switch to keyboard mode.
            m_portalEnded = true;
            // After a fallback to another way, m_injector is not the portal, and a closing session
            // must not take that way from the wedge.
            if (m_injector == m_portal) {
                use(nullptr);
            }
        });
    }
    // Read from the settings at each start, since the portal may have handed over a newer token
    // meanwhile.
    m_portal->setRestoreToken(m_settings.portalRestoreToken());
    // Set before start(), so that a handler clearing it during that call is not overwritten
    // afterwards.
    m_waiting = Waiting::Portal;
    emit describeChanged();
    m_portal->start();
#endif
}

// The flag is set before the signal, so a slot that leads back here does not repeat the message.
void KeyboardWayIn::tellOnce(bool& told, const QString& message) {
    if (!told) {
        told = true;
        emit notice(message);
    }
}

void KeyboardWayIn::use(KeyInjector* injector) {
    m_injector = injector;
    emit injectorChanged(m_injector);
    emit describeChanged();
}

// Takes ownership after announcing the new pointer: the old injector stays alive while listeners
// switch, and is destroyed by the move. A null injector clears both members.
void KeyboardWayIn::useOwned(std::unique_ptr<KeyInjector> injector) {
    KeyInjector* raw = injector.get();
    use(raw);
    m_owned = std::move(injector); // after the wedge lets go of the old one
}

QString KeyboardWayIn::describe() const {
    if (!m_opened) {
        return tr("Wpisuje odczytany kod do programu, który ma fokus klawiatury.");
    }
    if (m_waiting == Waiting::Portal) {
        return tr("Czekam na zgodę pulpitu na wpisywanie kodów (portal pulpitu).");
    }
    // A null injector has two texts: a session that was ended can be asked for again, anything
    // else is reported as unavailable.
    if (!m_injector) {
        return m_portalEnded ? tr("Pulpit zakończył wpisywanie kodów; włącz tryb klawiatury ponownie, aby zapytać "
                                  "jeszcze raz.")
                             : tr("Wpisywanie kodów nie jest dostępne w tej sesji.");
    }
    switch (m_injector->wayIn()) {
    case KeyWayIn::XTest:
        return tr("Kody wpisuje XTest (X11).");
    case KeyWayIn::WaylandVirtualKeyboard:
        return tr("Kody wpisuje wirtualna klawiatura Waylanda.");
    case KeyWayIn::DesktopPortal:
        return tr("Kody wpisuje portal pulpitu (zdalny pulpit).");
    case KeyWayIn::SendInput:
        return tr("Kody wpisuje SendInput (Windows).");
    case KeyWayIn::Recorded:
        break;
    }
    return tr("Kody są zapisywane do sprawdzenia.");
}

QString KeyboardWayIn::untypableMessage(const std::string& text, char32_t character) {
    // At least four hex digits, padded with zeros: a tab gives "U+0009", while 0x1F600 gives
    // "U+1F600".
    const QString code = QStringLiteral("U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper();
    const bool printable = IsTypableCharacter(character);
    const QString shown = printable ? QString::fromUcs4(&character, 1) : QString();
    // The texts go into one arg() call, which replaces all markers in a single pass; chained calls
    // would also replace a "%2" contained in the card's own text.
    return printable ? tr("Kod „%1” nie został wpisany: znaku „%2” (%3) nie da się wpisać w tej sesji.")
                           .arg(QString::fromStdString(text), shown, code)
                     : tr("Kod „%1” nie został wpisany: zawiera znak sterujący %2, którego nie da się wpisać.")
                           .arg(QString::fromStdString(text), code);
}

} // namespace codarvine
