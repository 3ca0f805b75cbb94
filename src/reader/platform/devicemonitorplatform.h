// What tells the device monitor that a device came or went, as each operating system says it: one implementation
// per platform folder, chosen by the build.
#pragma once

#include <cstdint>
#include <memory>

namespace codarvine {

class DeviceMonitor;
struct DeviceMonitorSources;

class DeviceChangeSources {
public:
    virtual ~DeviceChangeSources() = default;

    // Which of the sources listen; none of them where nothing could be started.
    virtual bool udevActive() const { return false; }
    virtual bool kernelUeventsActive() const { return false; }
    virtual bool deviceFolderWatched() const { return false; }
    virtual bool windowMessagesHeard() const { return false; }
    virtual bool usbNotificationsRegistered() const { return false; }

    // Windows: a window of the program's that is registered for device notifications; 0: none. Elsewhere ignored.
    virtual void hearDevicesOn(std::uintptr_t /*nativeWindow*/) {}
};

// Starts this platform's sources; each arrival or removal they hear is emitted as `monitor`'s deviceChanged.
std::unique_ptr<DeviceChangeSources> StartDeviceChangeSources(DeviceMonitor& monitor,
                                                              const DeviceMonitorSources& sources);

} // namespace codarvine
