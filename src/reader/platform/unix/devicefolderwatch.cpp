/*
 * Turns raw folder-change signals into the monitor's deviceChanged, sent only when the set of
 * hot-plug node names differs from the last one seen. The constructor takes the first set as a
 * baseline without a signal; each later directoryChanged rescans everything and compares. The scan
 * also extends the watch to USB bus folders it finds.
 */
#include "reader/platform/unix/devicefolderwatch.h"

#include "reader/devicemonitor.h"

#include <QFileSystemWatcher>
#include <QStringList>

#include <filesystem>

namespace codarvine {

DeviceFolderWatch::DeviceFolderWatch(DeviceMonitor& monitor, const std::string& folder) : m_monitor(monitor) {
    std::error_code error;
    // Returning here leaves m_watcher null, so watching() is false and no scan ever runs.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return;
    }
    m_folder = folder;
    m_watcher = new QFileSystemWatcher(&m_monitor);
    QObject::connect(m_watcher, &QFileSystemWatcher::directoryChanged, &m_monitor, [this] { folderChanged(); });
    // Must come after m_folder and m_watcher are set, since the scan uses both.
    m_nodes = hotPlugNodes(); // also watches the USB bus folders
}

DeviceFolderWatch::~DeviceFolderWatch() {
    // The connection's context is the monitor, not this object, so deleting the watcher is what
    // stops the lambda from running on a dead `this`.
    delete m_watcher;
}

// The hot-plug nodes now, read only when the folder has changed. Watches every USB bus folder it passes.
std::set<std::string> DeviceFolderWatch::hotPlugNodes() const {
    namespace fs = std::filesystem;
    std::set<std::string> nodes;
    QStringList folders{QString::fromStdString(m_folder)};
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder, error)) {
        const std::string name = entry.path().filename().string();
        if (IsHotPlugNode(name)) {
            nodes.insert(name);
        }
    }
    const fs::path usb = fs::path(m_folder) / "bus" / "usb";
    if (fs::is_directory(usb, error)) {
        folders << QString::fromStdString(usb.string());
        for (const fs::directory_entry& bus : fs::directory_iterator(usb, error)) {
            if (!bus.is_directory(error)) {
                continue;
            }
            folders << QString::fromStdString(bus.path().string());
            for (const fs::directory_entry& device : fs::directory_iterator(bus.path(), error)) {
                // The bus stays in the name, as in "bus/usb/001/004", so equal device numbers on
                // two buses remain distinct.
                const std::string relative =
                    "bus/usb/" + bus.path().filename().string() + "/" + device.path().filename().string();
                if (IsHotPlugNode(relative)) {
                    nodes.insert(relative);
                }
            }
        }
    }
    // Repeated on each scan, so a bus folder that appears later is watched too.
    const QStringList watched = m_watcher->directories();
    for (const QString& folder : folders) {
        if (!watched.contains(folder)) {
            m_watcher->addPath(folder);
        }
    }
    return nodes;
}

void DeviceFolderWatch::folderChanged() {
    std::set<std::string> nodes = hotPlugNodes();
    // Other nodes come and go all the time (terminals, loop devices); only a USB or serial node counts.
    if (nodes != m_nodes) {
        m_nodes = std::move(nodes);
        emit m_monitor.deviceChanged();
    }
}

} // namespace codarvine
