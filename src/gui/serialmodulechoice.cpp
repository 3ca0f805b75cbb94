/*
 * Lets the user pick the serial port of the 125 kHz module and hands the choice to the settings
 * and the session. The menu entry lists the ports, runs the chooser and acts on its answer, in
 * which no value means cancelled and an empty string means no module. Lister and chooser are
 * passed in as functions, so either can be replaced without touching this flow. Apart from that,
 * the class tells repeated frames of the module from new readings, by a clock that runs from its
 * construction.
 */
#include "gui/serialmodulechoice.h"

#include "gui/windowsettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#if defined(_WIN32)
#include <windows.h>

#include <algorithm>
#endif

namespace codarvine {

namespace {

#if defined(_WIN32)
// The COM ports that Windows' serial drivers (USB adapters included) list in the registry: each value of
// HARDWARE\DEVICEMAP\SERIALCOMM names a driver's device and holds its port's name ("COM5"). In the order of their
// numbers, COM2 before COM10.
std::vector<SerialPortEntry> WindowsComPorts() {
    std::vector<SerialPortEntry> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return ports;
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // RegEnumValueW overwrites both lengths with the sizes it found, so they must be set to
        // the buffers' full sizes again for each value.
        DWORD nameLength = 256;
        wchar_t data[64];
        DWORD dataBytes = sizeof data;
        DWORD type = 0;
        const LONG status =
            RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status != ERROR_SUCCESS || type != REG_SZ || dataBytes < sizeof(wchar_t)) {
            continue; // a value too long for a port's name, or of another kind
        }
        // The byte count may include the terminating null: "COM5" with it is 10 bytes, thus 5
        // characters, of which the null is removed. Left in, it would make the name differ from
        // the same name typed by hand.
        const QString port =
            QString::fromWCharArray(data, static_cast<int>(dataBytes / sizeof(wchar_t))).remove(QChar(0)).trimmed();
        if (!port.isEmpty()) {
            ports.push_back({port.toStdString(),
                             QString::fromWCharArray(name, static_cast<int>(nameLength)).toStdString(), std::string(),
                             std::string()});
        }
    }
    RegCloseKey(key);
    std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        // A shorter name comes first and equal lengths compare by character, which gives the order
        // of the numbers: "COM9" has 4 characters and precedes "COM10" with 5, though plain text
        // order would put it after.
        return a.portName.size() != b.portName.size() ? a.portName.size() < b.portName.size() : a.portName < b.portName;
    });
    return ports;
}
#endif

// The texts' translations are in the context "SerialModule".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(SerialModule)
};

QString NoneText() {
    return Text::tr("brak");
}

} // namespace

SerialModuleDialog::SerialModuleDialog(const QString& current, const std::vector<SerialPortEntry>& ports,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("DialogCzytnikSzeregowy"));
    setWindowTitle(Text::tr("Czytnik szeregowy 125 kHz"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(Text::tr("Port modułu 125 kHz (9600 bodów, 8N1), albo „brak”:"), this);
    layout->addWidget(label);
    m_ports = new QComboBox(this);
    m_ports->setObjectName(QStringLiteral("ComboBoxPort"));
    m_ports->setEditable(true);
    // Text confirmed with Enter stays in the edit field and is not added to the list.
    m_ports->setInsertPolicy(QComboBox::NoInsert);
    m_ports->setMinimumContentsLength(28);
    label->setBuddy(m_ports);
    // The entry for no module must stay at index 0, which is selected below when there is no
    // current port.
    m_ports->addItem(NoneText());
    for (const SerialPortEntry& port : ports) {
        const QString location =
            QString::fromStdString(port.systemLocation.empty() ? port.portName : port.systemLocation);
        m_ports->addItem(location);
        if (!port.description.empty()) {
            m_ports->setItemData(m_ports->count() - 1, QString::fromStdString(port.description), Qt::ToolTipRole);
        }
    }
    // findText gives -1 for a port that is not listed, such as an adapter now unplugged. Its name
    // then goes into the edit field, so that accepting the dialog unchanged keeps it.
    const int known = current.isEmpty() ? 0 : m_ports->findText(current);
    if (known >= 0) {
        m_ports->setCurrentIndex(known);
    } else {
        m_ports->setEditText(current);
    }
    m_ports->lineEdit()->selectAll(); // a name typed at once takes the place of the one shown
    layout->addWidget(m_ports);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString SerialModuleDialog::port() const {
    const QString text = m_ports->currentText().trimmed();
    // The word is compared in the application's language, as it was put in the list. A cleared
    // field gives an empty name too, so it also means no module.
    return text == NoneText() ? QString() : text;
}

std::optional<QString> ChooseSerialModulePort(QWidget* owner, const QString& current,
                                              const std::vector<SerialPortEntry>& ports) {
    SerialModuleDialog dialog(current, ports, owner);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.port();
}

SerialModuleChoice::PortLister SerialModuleChoice::PortsOf([[maybe_unused]] const ReaderSessionOptions& options) {
#if defined(_WIN32)
    // The registry listing takes the place of the session's lister here, which leaves `options`
    // unused on Windows.
    return WindowsComPorts;
#else
    return options.serialPorts;
#endif
}

SerialModuleChoice::SerialModuleChoice(QWidget* window, ReaderSession& session, WindowSettings& settings,
                                       PortLister ports, PortChooser choose)
    : QObject(window), m_window(window), m_session(session), m_settings(settings), m_ports(std::move(ports)),
      m_choose(std::move(choose)) {
    // elapsed() has no defined value before the timer is started, and isRepeat() may be called at
    // any time from now on.
    m_clock.start();
}

void SerialModuleChoice::choose() {
    // An empty lister is allowed and offers no ports; `m_choose` is called without such a test, so
    // it must hold a function.
    const std::vector<SerialPortEntry> ports = m_ports ? m_ports() : std::vector<SerialPortEntry>();
    const std::optional<QString> port = m_choose(m_window, QString::fromStdString(m_session.serial125kHzPort()), ports);
    // Only a cancelled dialog stops here. An empty port goes on, and so replaces the remembered
    // one with none.
    if (!port) {
        return;
    }
    m_settings.setSerial125kHzPort(*port);
    m_session.setSerial125kHzPort(port->toStdString());
}

bool SerialModuleChoice::isRepeat(const ReadTag& tag) {
    // Tags from other sources end at the first test and never reach the filter, so they take no
    // part in its comparison.
    return tag.source == TagSource::Serial125kHz &&
           m_repeats.isRepeat(tag.reader.toStdString(), tag.code, m_clock.elapsed());
}

} // namespace codarvine
