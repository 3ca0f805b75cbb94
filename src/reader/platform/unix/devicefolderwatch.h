// The device folder watched for the nodes the kernel makes for a USB serial adapter or a USB device: how macOS
// tells of a device that came or went, and Linux where no udev daemon runs.
#pragma once

#include <set>
#include <string>

class QFileSystemWatcher;

namespace codarvine {

class DeviceMonitor;

class DeviceFolderWatch {
public:
    // Watches `folder` and the USB bus folders below it, when it is a folder; emits `monitor`'s deviceChanged when
    // a hot-plug node comes or goes.
    DeviceFolderWatch(DeviceMonitor& monitor, const std::string& folder);
    ~DeviceFolderWatch();
    DeviceFolderWatch(const DeviceFolderWatch&) = delete;
    DeviceFolderWatch& operator=(const DeviceFolderWatch&) = delete;

    bool watching() const { return m_watcher != nullptr; }

private:
    std::set<std::string> hotPlugNodes() const;
    void folderChanged();

    DeviceMonitor& m_monitor;
    QFileSystemWatcher* m_watcher = nullptr; // a child of the monitor, so it lives on the monitor's thread
    std::string m_folder;
    std::set<std::string> m_nodes;
};

} // namespace codarvine
