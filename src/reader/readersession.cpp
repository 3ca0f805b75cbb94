/*
 * Owns the three tag sources and turns what they report into one set of signals. start() first
 * builds the device access, then the link over it, then the device monitor, and last the PC/SC and
 * 125 kHz sources. Each source's reads end in tagRead, whatever its own format. The failure last
 * told and the PC/SC names are kept, so the hint can be rebuilt whenever one of them or the
 * language changes. shutdown() takes the parts down in an order that keeps the library loaded
 * until the link has closed its reader.
 */
#include "reader/readersession.h"

#include "reader/d2xxunit1.h"
#include "reader/fallbackaccess.h"
#include "reader/qtlinktimer.h"
#include "reader/serial125khzsource.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace codarvine {

QString ReaderGroupHint(const AccessFailure& failure, const QStringList& pcscReaders) {
    const FailureWording wording = FailureWordingOf(failure);
    // The wording is translated first and its values filled in afterwards, so the lookup uses the
    // fixed text. A null wording means there is no failure to tell.
    QString failureText =
        wording.wording == nullptr
            ? QString()
            : QString::fromStdString(FillFailureWording(
                  QCoreApplication::translate("AccessFailure", wording.wording).toStdString(), wording));
    QString readers = pcscReaders.isEmpty() ? QString()
                                            : QCoreApplication::translate("ReaderSession", "Czytniki PC/SC:") +
                                                  QLatin1Char('\n') + pcscReaders.join(QLatin1Char('\n'));
    if (failureText.isEmpty()) {
        return readers;
    }
    if (readers.isEmpty()) {
        return failureText;
    }
    return failureText + QStringLiteral("\n\n") + readers;
}

QString Serial125kHzReaderName(const QString& portName) {
    return QStringLiteral("125 kHz ") + portName;
}

// The timers exist from construction, but their link is made only in start(). Those already
// running until then tick with no link behind them.
ReaderSession::ReaderSession(ReaderSessionOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
    if (m_options.d2xxFileName.empty()) {
        m_options.d2xxFileName = d2xx::D2xxLibraryFileName();
    }
    const auto make = [this](const char* name, int interval, bool running) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
        if (running) {
            timer->start();
        }
        return timer;
    };
    m_usb = make("TimerUsb", ReaderLink::kPollInterval, false);
    m_komunikacja = make("TimerKomunikacja", kCommunicationInterval, true);
    m_wykrywanie = make("TimerWykrywanieUrzadzen", ReaderLink::kDetectInterval, true);
    // This timer gets no name, interval or start here, unlike the three made above.
    m_reads = new QTimer(this); // the reads while a reply is awaited
}

ReaderSession::~ReaderSession() {
    shutdown();
}

// Chooses the device access once. A factory's result is taken as it is, null included, and then no
// library is loaded, so D2xxLoaded() stays false.
std::vector<std::string> ReaderSession::openAccess() {
    std::vector<std::string> messages;
    if (m_options.deviceAccess) {
        m_device = m_options.deviceAccess();
        return messages;
    }
    m_d2xx = std::make_unique<D2xxLibrary>(m_options.d2xxFileName);
    messages = m_d2xx->LoadD2xxLibrary();
    if (m_d2xx->D2xxLoaded()) {
        m_d2xx->setD2xxErrorReports(false); // later failures show only in the reader group
    }
#if defined(Q_OS_WIN)
    if (m_d2xx->D2xxLoaded()) {
        m_device = std::make_unique<D2xxAccess>(*m_d2xx);
    }
#else
    // Linux and macOS also drive the reader's FTDI chip as a serial port of their own: the way in without the
    // vendor library, and when the library lists the reader but cannot open it (the kernel's driver holds it).
    const SerialPortLister ports = m_options.serialPorts;
    // The port lister is captured by value, so the factory can make the serial access later
    // without reaching back into the session. FallbackAccess gets the factory itself, while
    // without the library it is called at once.
    auto serial = [ports]() -> std::unique_ptr<DeviceAccess> { return std::make_unique<SerialPortAccess>(ports); };
    if (m_d2xx->D2xxLoaded()) {
        m_device = std::make_unique<FallbackAccess>(std::make_unique<D2xxAccess>(*m_d2xx), serial);
    } else {
        m_device = serial();
    }
#endif
    return messages;
}

std::vector<std::string> ReaderSession::start() {
    if (m_started || m_shutDown) {
        return {};
    }
    m_started = true;
    std::vector<std::string> messages = openAccess();
    // The order here must match the ReaderLink constructor's parameters, because the link timers
    // are passed on by index: 0 polls, 1 times the reply, 2 detects and 3 reads.
    for (QTimer* timer : {m_usb, m_komunikacja, m_wykrywanie, m_reads}) {
        m_linkTimers.push_back(std::make_unique<QtLinkTimer>(timer));
    }
    ReaderLinkObserver& observer = *this;
    m_link = std::make_unique<ReaderLink>(m_device.get(), *m_linkTimers[0], *m_linkTimers[1], *m_linkTimers[2],
                                          *m_linkTimers[3], observer);
    if (m_options.monitorDevices) {
        m_monitor = new DeviceMonitor(this, m_options.monitorSources);
        connect(m_monitor, &DeviceMonitor::deviceChanged, this, [this] { m_link->deviceChanged(); });
    }
    // Without device access no search is started, though the link exists and the other sources
    // still start.
    if (m_device && m_options.schedule) {
        // A link shut down meanwhile ignores the search.
        m_options.schedule([self = QPointer<ReaderSession>(this)] {
            // The scheduled work may run after the session is destroyed, and the QPointer is then
            // null. m_link needs no check of its own: it was set above and shutdown() does not
            // reset it.
            if (self) {
                self->m_link->start();
            }
        });
    } else if (m_device) {
        m_link->start();
    }
    startPcsc();
    startSerial125kHz();
    return messages;
}

// Cards on PC/SC readers are tags like the Zorva Reader's; the readers present go into the reader group's hint.
void ReaderSession::startPcsc() {
    const bool own = !m_options.pcscSource;
    m_pcsc = own ? std::make_unique<PcscTagSource>() : m_options.pcscSource();
    if (!m_pcsc) {
        return;
    }
    // The signals are connected before the source is started, so nothing it tells from then on is
    // missed.
    connect(
        m_pcsc.get(), &PcscTagSource::tagPresented, this,
        [this](qint32 chipType, const QByteArray& uid, const QString& reader) {
            emit tagRead(ReadTag{TagSource::Pcsc, reader, chipType, std::vector<std::uint8_t>(uid.begin(), uid.end())});
        });
    connect(m_pcsc.get(), &PcscTagSource::cardIgnored, this,
            [this](const QString& reader, const QString& reason) { emit tagIgnored(reader, reason); });
    connect(m_pcsc.get(), &PcscTagSource::readersChanged, this, [this](const QStringList& readers) {
        m_pcscReaders = readers;
        emit pcscReadersChanged(readers);
        updateHint();
    });
    if (!own) {
        return; // a test's source: the test plays it
    }
    if (m_options.schedule) {
        m_options.schedule([self = QPointer<ReaderSession>(this)] {
            // Both checks are needed: the session may be gone, or it may live on after shutdown()
            // has reset m_pcsc.
            if (self && self->m_pcsc) {
                self->m_pcsc->start();
            }
        });
    } else {
        m_pcsc->start();
    }
}

// A 125 kHz module gives each read as the Zorva Reader gives an EM4100 tag: chip type 1 and the 8 frame bytes.
void ReaderSession::startSerial125kHz() {
    if (m_options.serial125kHzPort.empty()) {
        return;
    }
    m_serial125kHz = std::make_unique<Serial125kHzSource>(QString::fromStdString(m_options.serial125kHzPort));
    Serial125kHzSource* source = m_serial125kHz.get();
    // The name is copied into each handler, so the signals carry the name of the port this source
    // was made for.
    const QString reader = source->readerName();
    connect(source, &Serial125kHzSource::tagPresented, this, [this, reader](const QByteArray& frame) {
        emit tagRead(
            ReadTag{TagSource::Serial125kHz, reader, 1, std::vector<std::uint8_t>(frame.begin(), frame.end())});
    });
    connect(source, &Serial125kHzSource::faultsCounted, this,
            [this, reader](const Serial125kHzDecoder::Counts& counts) { emit serial125kHzFaults(reader, counts); });
    connect(source, &Serial125kHzSource::portOpened, this, [this, reader] { emit serial125kHzPortOpened(reader); });
    connect(source, &Serial125kHzSource::portLost, this,
            [this, reader](const QString& why) { emit serial125kHzPortLost(reader, why); });
    source->start();
}

// Runs once, although the destructor calls it again after an explicit shutdown. It also works
// before start(), when the link, the library and the sources are still null, and start() then does
// nothing. m_link and m_device stay allocated, so the link may still be in the middle of telling a
// tag when this is called.
void ReaderSession::shutdown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    for (QTimer* timer : {m_usb, m_komunikacja, m_wykrywanie, m_reads}) {
        timer->stop();
    }
    if (m_link) {
        // This must come before the library is unloaded, since purging and closing the reader may
        // go through it.
        m_link->shutdown(); // purges and closes an open reader; no device call follows
    }
    if (m_d2xx) {
        m_d2xx->UnloadD2xxLibrary();
    }
    if (m_pcsc) {
        m_pcsc->disconnect(this); // reads still queued from its watcher are not taken in
        m_pcsc.reset();           // ends the watcher
    }
    stopSerial125kHz();
    if (m_monitor != nullptr) {
        m_monitor->hearDevicesOn(0); // the window's registration ends with the session
    }
}

void ReaderSession::stopSerial125kHz() {
    if (m_serial125kHz) {
        m_serial125kHz->disconnect(this); // nothing more of the port before is told
        m_serial125kHz.reset();           // closes the module's port
    }
}

void ReaderSession::hearDevicesOn(std::uintptr_t nativeWindow) {
    if (m_monitor != nullptr && !m_shutDown) {
        m_monitor->hearDevicesOn(nativeWindow);
    }
}

// The new name is told before the new source starts, so listeners hear of the choice ahead of
// anything about that port. Changing "ttyUSB0" to "" closes the port and emits an empty name, and
// startSerial125kHz() then returns at its check for an empty port. Choosing the current port again
// does not restart it.
void ReaderSession::setSerial125kHzPort(const std::string& port) {
    if (port == m_options.serial125kHzPort) {
        return;
    }
    stopSerial125kHz();
    m_options.serial125kHzPort = port;
    emit serial125kHzPortChosen(port.empty() ? QString() : Serial125kHzReaderName(QString::fromStdString(port)));
    if (m_started && !m_shutDown) {
        startSerial125kHz();
    }
}

bool ReaderSession::D2xxLoaded() const {
    return m_d2xx != nullptr && m_d2xx->D2xxLoaded();
}

void ReaderSession::retranslate() {
    updateHint();
}

// Compares the finished text, so a change of failure or readers that leaves the wording the same
// emits nothing. The new hint is stored before the signal, and a listener calling hint() already
// sees it.
void ReaderSession::updateHint() {
    const QString hint = ReaderGroupHint(m_failure, m_pcscReaders);
    if (hint != m_hint) {
        m_hint = hint;
        emit hintChanged(m_hint);
    }
}

void ReaderSession::showState(ReaderDisplayState state) {
    emit stateShown(state);
}

// The chip type and code bytes are passed on unchanged; only the source and the reader's name are
// added.
void ReaderSession::takeInTag(std::uint16_t chipType, const std::vector<std::uint8_t>& codeBytes) {
    emit tagRead(
        ReadTag{TagSource::ZorvaReader, QString::fromLatin1(ReaderLink::kReaderDescription), chipType, codeBytes});
}

void ReaderSession::tagNotTakenIn(std::uint16_t chipType) {
    emit tagIgnored(QString::fromLatin1(ReaderLink::kReaderDescription),
                    QStringLiteral("chip type %1, which the program does not read").arg(chipType));
}

// The failure is stored first because updateHint() reads it from the member. Listeners therefore
// get failureChanged before any hintChanged it causes.
void ReaderSession::showFailure(const AccessFailure& failure) {
    m_failure = failure;
    emit failureChanged(failure);
    updateHint();
}

} // namespace codarvine
