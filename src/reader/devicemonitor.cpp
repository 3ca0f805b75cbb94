/*
 * Ties the lifetime of the platform's device change sources to one QObject and passes status
 * questions and the window handle on to them. The sources are started in the constructor and owned
 * until destruction.
 */
#include "reader/devicemonitor.h"

#include "reader/platform/devicemonitorplatform.h"

namespace codarvine {

// The sources receive this object before m_sources is set, so starting them must not call back
// into methods that use it.
DeviceMonitor::DeviceMonitor(QObject* parent, const DeviceMonitorSources& sources)
    : QObject(parent), m_sources(StartDeviceChangeSources(*this, sources)) {}

// The sources' notifiers are children of the monitor: they go with the sources, before the monitor's children.
DeviceMonitor::~DeviceMonitor() = default;

bool DeviceMonitor::active() const {
    return udevActive() || kernelUeventsActive() || deviceFolderWatched() || m_sources->windowMessagesHeard();
}

bool DeviceMonitor::udevActive() const {
    return m_sources->udevActive();
}

bool DeviceMonitor::kernelUeventsActive() const {
    return m_sources->kernelUeventsActive();
}

bool DeviceMonitor::deviceFolderWatched() const {
    return m_sources->deviceFolderWatched();
}

bool DeviceMonitor::usbNotificationsRegistered() const {
    return m_sources->usbNotificationsRegistered();
}

void DeviceMonitor::hearDevicesOn(std::uintptr_t nativeWindow) {
    m_sources->hearDevicesOn(nativeWindow);
}

} // namespace codarvine
