// Tells the reader link that a device has been plugged in or pulled out, so discovery searches again.
// Linux: the udev daemon's monitor of the USB and serial (tty) subsystems; without the daemon (containers, minimal
// systems) the kernel's own uevent socket and a watch on the device folder for USB and serial nodes. macOS: the
// device folder. Windows: the WM_DEVICECHANGE messages of the program's windows, which are registered for USB device
// notifications (the window's main window, or a message-only window of the monitor's own). Each in its folder under
// platform/.
#pragma once

#include "reader/devicechangerules.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

namespace codarvine {

struct DeviceMonitorSources {
    bool udev = true;                  // the udev daemon's monitor, when the daemon runs
    bool kernelUevents = true;         // without the daemon: the kernel's uevent socket
    std::string deviceFolder = "/dev"; // without the daemon: watched for hot-plug nodes; empty: not watched
    int ueventSocket = -1; // read in place of the kernel's socket (not owned); tests drive events through it
    // Windows, a program without windows (codarvine-read): a message-only window of the monitor's own hears the USB
    // device arrivals and removals. The window program gives its main window instead (hearDevicesOn).
    bool messageWindow = false;
};

class DeviceChangeSources;

class DeviceMonitor : public QObject {
    Q_OBJECT
public:
    explicit DeviceMonitor(QObject* parent = nullptr, const DeviceMonitorSources& sources = {});
    ~DeviceMonitor() override;

    // Whether notifications can arrive at all; false on a platform without any source.
    bool active() const;
    bool udevActive() const;
    bool kernelUeventsActive() const;
    bool deviceFolderWatched() const;
    // Windows: whether a window (the monitor's own message-only window or the one given) is registered for USB device
    // notifications.
    bool usbNotificationsRegistered() const;

    // Windows: the arrivals and removals told to this window (its native handle) are heard too, and it is registered
    // for USB device notifications, until another window or 0 is given. Elsewhere nothing changes.
    void hearDevicesOn(std::uintptr_t nativeWindow);

signals:
    void deviceChanged();

private:
    std::unique_ptr<DeviceChangeSources> m_sources;
};

} // namespace codarvine
