// The readers as the window and codarvine-read see them, composed in one place: the Zorva Reader's link with its
// timers, the access layer it runs on (the vendor's D2XX library, or the system's serial port driver, with the
// switch from one to the other), the device monitor (udev, the device folder, or the Windows WM_DEVICECHANGE
// messages) and the PC/SC readers. It tells its user, through signals, the Zorva Reader's state, every tag read
// with the name of its reader, the tags not taken in, and the reader group's hint. Tests give it their own access
// layer, serial ports or PC/SC source.
#pragma once

#include "reader/deviceaccess.h"
#include "reader/devicemonitor.h"
#include "reader/pcsctagsource.h"
#include "reader/readerlink.h"
#include "reader/serial125khzframes.h"
#include "reader/serialportaccess.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace codarvine {

class D2xxLibrary;
class QtLinkTimer;
class Serial125kHzSource;

// Where a tag was read.
enum class TagSource {
    ZorvaReader,  // the program's own reader
    Pcsc,         // a PC/SC contactless reader
    Serial125kHz, // a 125 kHz UART reader module on a serial port
};

// One tag read: its reader, the chip type of its catalogue entry, and its code bytes as received (4, 7 or 8).
struct ReadTag {
    TagSource source = TagSource::ZorvaReader;
    QString reader; // "Zorva Reader", the PC/SC reader's name, or "125 kHz" and the module's port
    std::int32_t chipType = 0;
    std::vector<std::uint8_t> code;
};

// The reader group's hint: why the Zorva Reader cannot be reached, and the PC/SC readers present ("Czytniki
// PC/SC:" and one name a line). Each alone is shown as it is; when both apply the failure comes first and a blank
// line parts them. Empty when neither applies. In the application's language: Polish unless a translation is
// installed.
QString ReaderGroupHint(const AccessFailure& failure, const QStringList& pcscReaders);

// A 125 kHz module's name in the rows and messages: "125 kHz" and its port's name as given.
QString Serial125kHzReaderName(const QString& portName);

struct ReaderSessionOptions {
    // The access layer to use instead of the system's (tests); a null result means no access at all.
    std::function<std::unique_ptr<DeviceAccess>()> deviceAccess;
    // The vendor library's file name; empty: the bare platform name, so that the system's library search finds it.
    std::string d2xxFileName;
#if !defined(_WIN32)
    // The serial ports the serial layer looks among (Linux and macOS).
    SerialPortLister serialPorts = SystemSerialPorts;
#endif
    // Where device arrivals and removals are heard from; no monitor at all when false.
    bool monitorDevices = true;
    DeviceMonitorSources monitorSources;
    // The PC/SC cards' source instead of the system's (tests play its signals; the session does not start it). A
    // null result means no PC/SC readers.
    std::function<std::unique_ptr<PcscTagSource>()> pcscSource;
    // A 125 kHz UART reader module's serial port (ttyUSB0 or a path; COM5 or \\.\COM12 on Windows); none when empty.
    std::string serial125kHzPort;
    // When given, start() hands it the work to run later, once each: the first search for the Zorva Reader (when
    // there is access) and the start of the PC/SC watcher. The window runs them after its first paint, so that
    // listing the system's ports and the watcher's thread do not hold its first appearance; the detection budget
    // counts from that search. Without it both run within start().
    std::function<void(std::function<void()> work)> schedule;
};

class ReaderSession final : public QObject, private ReaderLinkObserver {
    Q_OBJECT
public:
    // TimerKomunikacja's interval until the link first sets it (it fires once after start-up, doing nothing).
    static constexpr int kCommunicationInterval = 1000;

    // The link's timers are made here, children of the session, named as the window's design names them:
    // TimerUsb (500 ms, stopped), TimerKomunikacja (1000 ms, running) and TimerWykrywanieUrzadzen (1000 ms,
    // running).
    explicit ReaderSession(ReaderSessionOptions options = {}, QObject* parent = nullptr);
    ~ReaderSession() override; // shuts down

    // Loads the access layer, searches for the Zorva Reader once and starts watching the PC/SC readers (or hands
    // both to the scheduler). Returns what the user must be told: one message per call a D2XX library lacks (that
    // library is then not used). Only the first call does anything.
    std::vector<std::string> start();
    // The user closes: every timer stops, an open reader is purged and closed, the library released, the PC/SC
    // watcher ended. No tag is reported afterwards.
    void shutdown();

    // Whether the vendor's D2XX library is loaded and in use (the serial port layer does not count).
    bool D2xxLoaded() const;
    // Whether the Zorva Reader can be reached at all (D2XX, the serial port, or a test's access).
    bool hasAccess() const { return m_device != nullptr; }
    // The link, for looking at its state; null before start().
    const ReaderLink* link() const { return m_link.get(); }
    const DeviceMonitor* monitor() const { return m_monitor; }
    // The reader group's hint as last told.
    const QString& hint() const { return m_hint; }
    // The application's language has changed: the hint is told again in the new one.
    void retranslate();
    // Windows: the device arrivals and removals are also heard through this window (its native handle), registered
    // for USB device notifications until the session shuts down or another window is given; 0: none. Elsewhere
    // nothing changes.
    void hearDevicesOn(std::uintptr_t nativeWindow);
    // The 125 kHz module's port (empty: none).
    const std::string& serial125kHzPort() const { return m_options.serial125kHzPort; }
    // The user chose another port for the 125 kHz module, or none (empty): the port before is closed at once and the
    // new one opened, or searched for every second. Before start() it only names the port start() opens.
    void setSerial125kHzPort(const std::string& port);

signals:
    // The Zorva Reader's state; the same state may be shown again.
    void stateShown(codarvine::ReaderDisplayState state);
    // A tag was read (on the Zorva Reader: and acknowledged). Once per presentation.
    void tagRead(const codarvine::ReadTag& tag);
    // A tag or card that is not taken in: the reader's name and why, in a few words.
    void tagIgnored(const QString& reader, const QString& reason);
    // Why the Zorva Reader cannot be reached, or none once it answers; only changes are told.
    void failureChanged(const codarvine::AccessFailure& failure);
    // The reader group's hint (see ReaderGroupHint); only changes are told.
    void hintChanged(const QString& hint);
    // The PC/SC readers present changed (names as the service gives them).
    void pcscReadersChanged(const QStringList& readers);
    // The 125 kHz module's port was opened, or could not be opened or went away (then it is tried again).
    void serial125kHzPortOpened(const QString& reader);
    void serial125kHzPortLost(const QString& reader, const QString& why);
    // The 125 kHz module's line skipped bytes or threw frames away: the running counts.
    void serial125kHzFaults(const QString& reader, const codarvine::Serial125kHzDecoder::Counts& counts);
    // Another port was chosen for the 125 kHz module: its reader's name, empty for none. Its counts start again.
    void serial125kHzPortChosen(const QString& reader);

private:
    std::vector<std::string> openAccess();
    void startPcsc();
    void startSerial125kHz();
    void stopSerial125kHz();
    void updateHint();

    // ReaderLinkObserver
    void showState(ReaderDisplayState state) override;
    void takeInTag(std::uint16_t chipType, const std::vector<std::uint8_t>& codeBytes) override;
    void tagNotTakenIn(std::uint16_t chipType) override;
    void showFailure(const AccessFailure& failure) override;

    ReaderSessionOptions m_options;
    QTimer* m_usb = nullptr;
    QTimer* m_komunikacja = nullptr;
    QTimer* m_wykrywanie = nullptr;
    QTimer* m_reads = nullptr;
    std::unique_ptr<D2xxLibrary> m_d2xx;
    std::unique_ptr<DeviceAccess> m_device;
    std::vector<std::unique_ptr<QtLinkTimer>> m_linkTimers;
    std::unique_ptr<ReaderLink> m_link;
    DeviceMonitor* m_monitor = nullptr;
    std::unique_ptr<PcscTagSource> m_pcsc;
    std::unique_ptr<Serial125kHzSource> m_serial125kHz;
    AccessFailure m_failure;
    QStringList m_pcscReaders;
    QString m_hint;
    bool m_started = false;
    bool m_shutDown = false;
};

} // namespace codarvine
