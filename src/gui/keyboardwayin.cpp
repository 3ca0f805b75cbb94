#include "gui/keyboardwayin.h"

#include "outputs/platformkeyinjector.h"

namespace codarvine {

namespace {

// A Wayland desktop without an X server: XTest has nothing to type into.
bool WaylandOnly() {
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("DISPLAY");
}

} // namespace

KeyboardWayIn::KeyboardWayIn(Factory fixed, QObject* parent) : QObject(parent), m_fixed(std::move(fixed)) {}

KeyboardWayIn::~KeyboardWayIn() = default;

void KeyboardWayIn::open() {
    if (m_injector) {
        return;
    }
    m_opened = true;
    use(m_fixed ? m_fixed() : MakePlatformKeyInjector());
    if (!m_injector && !m_toldUnavailable) {
        m_toldUnavailable = true;
        emit notice(WaylandOnly()
                        ? tr("Wpisywanie kodów z klawiatury nie jest dostępne w tej sesji: pulpit Wayland nie "
                             "udostępnia wirtualnej klawiatury ani portalu zdalnego pulpitu, a serwera X nie ma. "
                             "Kody można skopiować z pól okna.")
                        : tr("Wpisywanie kodów z klawiatury nie jest dostępne w tej sesji (brak serwera X)."));
    }
}

void KeyboardWayIn::use(std::unique_ptr<KeyInjector> injector) {
    m_injector = std::move(injector);
    emit injectorChanged(m_injector.get());
    emit describeChanged();
}

QString KeyboardWayIn::describe() const {
    if (!m_opened) {
        return tr("Wpisuje odczytany kod do programu, który ma fokus klawiatury.");
    }
    if (!m_injector) {
        return tr("Wpisywanie kodów nie jest dostępne w tej sesji.");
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
    const QString code = QStringLiteral("U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper();
    const bool printable = IsTypableCharacter(character);
    const QString shown = printable ? QString::fromUcs4(&character, 1) : QString();
    return printable ? tr("Kod „%1” nie został wpisany: znaku „%2” (%3) nie da się wpisać w tej sesji.")
                           .arg(QString::fromStdString(text), shown, code)
                     : tr("Kod „%1” nie został wpisany: zawiera znak sterujący %2, którego nie da się wpisać.")
                           .arg(QString::fromStdString(text), code);
}

} // namespace codarvine
