// Which way the keyboard wedge's keys take to the other applications of this session, chosen at each switch to
// keyboard mode (a Wayland virtual keyboard on wlroots desktops, the desktop portal on GNOME and KDE Plasma, XTest on
// X11, SendInput on Windows), and what the user is told of it: the way in use, once why there is none, once which
// character of a card could not be typed.
#pragma once

#include "outputs/keyinjector.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace codarvine {

class KeyboardWayIn : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<KeyInjector>()>;

    // `fixed`, when set, is the only way (tests record the keys); otherwise the platform's ways in their order.
    explicit KeyboardWayIn(Factory fixed, QObject* parent = nullptr);
    ~KeyboardWayIn() override;

    // At the switch to keyboard mode: keeps a way that works, otherwise looks for one.
    void open();
    // Null while no way types.
    KeyInjector* injector() const { return m_injector.get(); }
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
    void use(std::unique_ptr<KeyInjector> injector);

    Factory m_fixed;
    std::unique_ptr<KeyInjector> m_injector;
    bool m_opened = false;
    bool m_toldUnavailable = false;
};

} // namespace codarvine
