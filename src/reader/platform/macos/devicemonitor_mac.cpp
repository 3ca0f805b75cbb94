// macOS: the device folder, where the system makes a cu.usbserial* or cu.usbmodem* node for each USB serial adapter.
// There is no udev and no kernel uevent socket to listen to.
#include "reader/devicemonitor.h"
#include "reader/platform/devicemonitorplatform.h"
#include "reader/platform/unix/devicefolderwatch.h"

namespace codarvine {

namespace {

class FolderSources final : public DeviceChangeSources {
public:
    FolderSources(DeviceMonitor& monitor, const DeviceMonitorSources& sources) {
        if (!sources.deviceFolder.empty()) {
            m_folder = std::make_unique<DeviceFolderWatch>(monitor, sources.deviceFolder);
        }
    }

    bool deviceFolderWatched() const override { return m_folder && m_folder->watching(); }

private:
    std::unique_ptr<DeviceFolderWatch> m_folder;
};

} // namespace

std::unique_ptr<DeviceChangeSources> StartDeviceChangeSources(DeviceMonitor& monitor,
                                                              const DeviceMonitorSources& sources) {
    return std::make_unique<FolderSources>(monitor, sources);
}

} // namespace codarvine
