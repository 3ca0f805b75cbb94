// Tells the reader link that a device has been plugged in or pulled out, so discovery searches again.
// Linux: the udev daemon's monitor of the USB and serial (tty) subsystems; without the daemon (containers, minimal
// systems) the kernel's own uevent socket and a watch on the device folder for USB and serial nodes. macOS: the
// device folder. Windows: the WM_DEVICECHANGE messages of the program's windows. Each in its folder under
// platform/.
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace codarvine {

// WM_DEVICECHANGE with DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE: any device counts, other device-change
// events (queries, configuration changes, device tree changes) do not.
bool IsDeviceArrivalOrRemoval(unsigned message, std::uintptr_t wParam);

// A udev action that changes what is attached: "add" or "remove" (not "change", "bind", "unbind", ...).
bool IsDeviceAddOrRemoveAction(const char* action);

// A kernel uevent message ("add@/devices/...", then KEY=value texts each ended by a zero) that adds or removes a USB
// or serial (tty) device.
bool IsDeviceUevent(std::string_view message);

// A node of the device folder that comes and goes with a USB serial adapter or a USB device: ttyUSB*, ttyACM*,
// cu.usbserial*, cu.usbmodem*, or any node under bus/usb/ (given as "bus/usb/001/005").
bool IsHotPlugNode(std::string_view relativePath);

struct DeviceMonitorSources {
    bool udev = true;                  // the udev daemon's monitor, when the daemon runs
    bool kernelUevents = true;         // without the daemon: the kernel's uevent socket
    std::string deviceFolder = "/dev"; // without the daemon: watched for hot-plug nodes; empty: not watched
    int ueventSocket = -1; // read in place of the kernel's socket (not owned); tests drive events through it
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

signals:
    void deviceChanged();

private:
    std::unique_ptr<DeviceChangeSources> m_sources;
};

} // namespace codarvine
