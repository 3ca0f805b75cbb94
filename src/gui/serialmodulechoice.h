// The window's 125 kHz reader module on a serial port: "Program" > "Czytnik szeregowy 125 kHz…" chooses its port (or
// none) in a small dialog, the choice is remembered and opened again at the next start, and the module's repeated
// frames while a tag lies on it are one reading for the window's intake.
#pragma once

#include "reader/readersession.h"
#include "reader/readingpolicy.h"
#include "reader/serialportaccess.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;

namespace codarvine {

class WindowSettings;

// The port chooser: "brak" (none) first, then the serial ports present, and a port name the user may type (a
// pseudo-terminal, a port not plugged in yet, COM3 where this build lists no ports).
class SerialModuleDialog : public QDialog {
    Q_OBJECT
public:
    SerialModuleDialog(const QString& current, const std::vector<SerialPortEntry>& ports, QWidget* parent = nullptr);
    // The port chosen; empty for none.
    QString port() const;

private:
    QComboBox* m_ports;
};

// Shows the dialog; the port chosen (empty: none), or nothing when the user cancels.
std::optional<QString> ChooseSerialModulePort(QWidget* owner, const QString& current,
                                              const std::vector<SerialPortEntry>& ports);

class SerialModuleChoice : public QObject {
    Q_OBJECT
public:
    using PortLister = std::function<std::vector<SerialPortEntry>()>;
    using PortChooser =
        std::function<std::optional<QString>(QWidget*, const QString&, const std::vector<SerialPortEntry>&)>;

    // The ports the session's serial layer lists; none where the build lists no ports (Windows): the user types the
    // port's name there.
    static PortLister PortsOf(const ReaderSessionOptions& options);

    // `ports` lists the ports offered (none when empty).
    SerialModuleChoice(QWidget* window, ReaderSession& session, WindowSettings& settings, PortLister ports,
                       PortChooser choose);

    // The menu entry: the user chooses a port, which the session opens at once and the settings keep.
    void choose();
    // Whether `tag` repeats the module's last reading (the same code within two seconds of the frame before): the
    // module sends a tag again and again while it lies there, which is one reading.
    bool isRepeat(const ReadTag& tag);

private:
    QWidget* m_window;
    ReaderSession& m_session;
    WindowSettings& m_settings;
    PortLister m_ports;
    PortChooser m_choose;
    RepeatFilter m_repeats;
    QElapsedTimer m_clock;
};

} // namespace codarvine
