// The reader as the window sees it: started once the window exists, shut down when it closes, reporting the link's
// states, read tags and failures through ReaderLinkObserver. SystemReaderConnection is the real one: it chooses the
// access layer (the vendor's D2XX library, or the system's serial port driver), watches for devices coming and
// going, and runs the link on the window's timers. Tests put a fake in its place or give it their own access.
#pragma once

#include "deviceaccess.h"
#include "devicemonitor.h"
#include "readerlink.h"
#include "serialportaccess.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace codarvine {

class D2xxLibrary;
class QtLinkTimer;

class ReaderConnection {
public:
    virtual ~ReaderConnection() = default;
    // Loads the access layer and searches for the reader once. Returns what the user must be told: one message per
    // call a D2XX library lacks (that library is then not used).
    virtual std::vector<std::string> start() = 0;
    // The window closes: polling stops, an open reader is purged and closed, the library released.
    virtual void shutdown() = 0;
    // Whether the vendor's D2XX library is loaded and in use.
    virtual bool D2xxLoaded() const = 0;
    // Whether the reader can be reached at all (D2XX, the serial port, or a test's access).
    virtual bool hasAccess() const = 0;
    // The link, for looking at its state; null when there is none.
    virtual const ReaderLink* link() const = 0;
};

// The window's timers the link runs on (not owned).
struct ReaderTimers {
    QTimer* usb = nullptr;         // TimerUsb
    QTimer* komunikacja = nullptr; // TimerKomunikacja
    QTimer* wykrywanie = nullptr;  // TimerWykrywanieUrzadzen
};

struct SystemReaderOptions {
    // The access layer to use instead of the system's (tests); a null result means no access at all.
    std::function<std::unique_ptr<DeviceAccess>()> deviceAccess;
    // The vendor library's file name; the bare platform name lets the system's library search find it.
    std::string d2xxFileName;
#if !defined(_WIN32)
    // The serial ports the serial layer looks among (Linux and macOS).
    SerialPortLister serialPorts = SystemSerialPorts;
#endif
    // Where device arrivals and removals are heard from; no monitor at all when false.
    bool monitorDevices = true;
    DeviceMonitorSources monitorSources;
    // When given, start() hands it the first search to run later (the window runs it after its first paint, so that
    // listing the system's ports does not hold its first appearance); the detection budget counts from that search.
    // Without it the first search runs within start().
    std::function<void(std::function<void()> firstSearch)> scheduleFirstSearch;
};

class SystemReaderConnection final : public QObject, public ReaderConnection {
    Q_OBJECT
public:
    SystemReaderConnection(ReaderTimers timers, ReaderLinkObserver& observer, SystemReaderOptions options = {},
                           QObject* parent = nullptr);
    ~SystemReaderConnection() override;

    std::vector<std::string> start() override;
    void shutdown() override;
    bool D2xxLoaded() const override;
    bool hasAccess() const override { return m_device != nullptr; }
    const ReaderLink* link() const override { return m_link.get(); }

    const DeviceMonitor* monitor() const { return m_monitor; }

private:
    std::vector<std::string> openAccess();

    ReaderTimers m_timers;
    ReaderLinkObserver& m_observer;
    SystemReaderOptions m_options;
    std::unique_ptr<D2xxLibrary> m_d2xx;
    std::unique_ptr<DeviceAccess> m_device;
    QTimer* m_readTimer = nullptr;
    std::vector<std::unique_ptr<QtLinkTimer>> m_linkTimers;
    std::unique_ptr<ReaderLink> m_link;
    DeviceMonitor* m_monitor = nullptr;
    bool m_started = false;
};

} // namespace codarvine
