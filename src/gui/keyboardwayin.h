// Which way the keyboard wedge's keys take to the other applications of this session, chosen at each switch to
// keyboard mode: a Wayland virtual keyboard on wlroots desktops (sway, labwc, Hyprland, Wayfire), the desktop portal
// on GNOME and KDE Plasma, XTest on X11 (or where nothing else works), SendInput on Windows; and what the user is
// told of it: the way in use, once why there is none, once which character of a card could not be typed.
#pragma once

#include "outputs/keyinjector.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace codarvine {

class PortalKeyboard;
class WindowSettings;

class KeyboardWayIn : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<KeyInjector>()>;

    // `fixed`, when set, is the only way (tests record the keys); otherwise the platform's ways in their order.
    // `settings` keeps the portal's restore token; not owned.
    KeyboardWayIn(Factory fixed, WindowSettings& settings, QObject* parent = nullptr);
    ~KeyboardWayIn() override;

    // At the switch to keyboard mode: keeps a way that works, otherwise looks for one (a portal session that the user
    // ended is asked for again).
    void open();
    // Null while no way types.
    KeyInjector* injector() const { return m_injector; }
    // Says which way types the codes, for the keyboard entry's status tip, in the language of the moment.
    QString describe() const;
    // The message for a card that was not typed because of `character`.
    static QString untypableMessage(const std::string& text, char32_t character);

signals:
    // The wedge's injector changed (null: nothing can type now).
    void injectorChanged(codarvine::KeyInjector* injector);
    void describeChanged();
    // A message the user needs once: why keyboard mode cannot type.
    void notice(const QString& message);

private:
    enum class Waiting { No, Portal };

    void use(KeyInjector* injector);
    void useOwned(std::unique_ptr<KeyInjector> injector);
    // The ways after the portal: XTest, or Windows' own; told once when there is none.
    void openLastWay();
    void startPortal();
    void tellOnce(bool& told, const QString& message);

    Factory m_fixed;
    WindowSettings& m_settings;
    KeyInjector* m_injector = nullptr;
    std::unique_ptr<KeyInjector> m_owned; // every way but the portal's
    PortalKeyboard* m_portal = nullptr;
    bool m_opened = false;
    Waiting m_waiting = Waiting::No;
    bool m_portalEnded = false; // the user or the desktop ended the portal's session
    bool m_toldUnavailable = false;
    bool m_toldPortal = false;
};

} // namespace codarvine
