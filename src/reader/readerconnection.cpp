#include "readerconnection.h"

#include "d2xxunit1.h"
#include "fallbackaccess.h"
#include "qtlinktimer.h"

#include <QPointer>
#include <QTimer>

namespace codarvine {

SystemReaderConnection::SystemReaderConnection(ReaderTimers timers, ReaderLinkObserver& observer,
                                               SystemReaderOptions options, QObject* parent)
    : QObject(parent), m_timers(timers), m_observer(observer), m_options(std::move(options)) {
    if (m_options.d2xxFileName.empty()) {
        m_options.d2xxFileName = d2xx::D2xxLibraryFileName();
    }
    m_readTimer = new QTimer(this); // the reads while a reply is awaited
}

SystemReaderConnection::~SystemReaderConnection() {
    shutdown();
}

std::vector<std::string> SystemReaderConnection::openAccess() {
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
    auto serial = [ports]() -> std::unique_ptr<DeviceAccess> { return std::make_unique<SerialPortAccess>(ports); };
    if (m_d2xx->D2xxLoaded()) {
        m_device = std::make_unique<FallbackAccess>(std::make_unique<D2xxAccess>(*m_d2xx), serial);
    } else {
        m_device = serial();
    }
#endif
    return messages;
}

std::vector<std::string> SystemReaderConnection::start() {
    if (m_started) {
        return {};
    }
    m_started = true;
    std::vector<std::string> messages = openAccess();
    for (QTimer* timer : {m_timers.usb, m_timers.komunikacja, m_timers.wykrywanie, m_readTimer}) {
        m_linkTimers.push_back(std::make_unique<QtLinkTimer>(timer));
    }
    m_link = std::make_unique<ReaderLink>(m_device.get(), *m_linkTimers[0], *m_linkTimers[1], *m_linkTimers[2],
                                          *m_linkTimers[3], m_observer);
    if (m_options.monitorDevices) {
        m_monitor = new DeviceMonitor(this, m_options.monitorSources);
        connect(m_monitor, &DeviceMonitor::deviceChanged, this, [this] { m_link->deviceChanged(); });
    }
    if (m_device && m_options.scheduleFirstSearch) {
        // A link shut down meanwhile ignores the search.
        m_options.scheduleFirstSearch([self = QPointer<SystemReaderConnection>(this)] {
            if (self) {
                self->m_link->start();
            }
        });
    } else if (m_device) {
        m_link->start();
    }
    return messages;
}

void SystemReaderConnection::shutdown() {
    if (m_link) {
        m_link->shutdown(); // purges and closes an open reader; no device call follows
    }
    if (m_d2xx) {
        m_d2xx->UnloadD2xxLibrary();
    }
}

bool SystemReaderConnection::D2xxLoaded() const {
    return m_d2xx != nullptr && m_d2xx->D2xxLoaded();
}

} // namespace codarvine
