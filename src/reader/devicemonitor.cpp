#include "devicemonitor.h"

#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QStringList>

#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

#if defined(CODARVINE_HAVE_UDEV)
#include <libudev.h>
#endif

#if defined(__linux__)
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#if defined(Q_OS_WIN)
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <windows.h>
#endif

namespace codarvine {

bool IsDeviceArrivalOrRemoval(unsigned message, std::uintptr_t wParam) {
    constexpr unsigned kDeviceChange = 0x0219;         // WM_DEVICECHANGE
    constexpr std::uintptr_t kArrival = 0x8000;        // DBT_DEVICEARRIVAL
    constexpr std::uintptr_t kRemoveComplete = 0x8004; // DBT_DEVICEREMOVECOMPLETE
    return message == kDeviceChange && (wParam == kArrival || wParam == kRemoveComplete);
}

bool IsDeviceAddOrRemoveAction(const char* action) {
    return action != nullptr && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0);
}

bool IsDeviceUevent(std::string_view message) {
    std::string_view action;
    std::string_view subsystem;
    // The first text is the "action@devpath" summary; the KEY=value texts follow, each ended by a zero.
    while (!message.empty()) {
        const std::size_t end = message.find('\0');
        const std::string_view text = message.substr(0, end);
        if (text.starts_with("ACTION=")) {
            action = text.substr(7);
        } else if (text.starts_with("SUBSYSTEM=")) {
            subsystem = text.substr(10);
        }
        if (end == std::string_view::npos) {
            break;
        }
        message.remove_prefix(end + 1);
    }
    return (action == "add" || action == "remove") && (subsystem == "usb" || subsystem == "tty");
}

bool IsHotPlugNode(std::string_view path) {
    if (path.starts_with("bus/usb/")) {
        path.remove_prefix(8);
        const std::size_t slash = path.find('/');
        return slash != std::string_view::npos && slash > 0 && slash + 1 < path.size() &&
               path.find('/', slash + 1) == std::string_view::npos;
    }
    if (path.find('/') != std::string_view::npos) {
        return false;
    }
    constexpr std::array<std::string_view, 5> kPrefixes = {"ttyUSB", "ttyACM", "cu.usbserial", "cu.usbmodem",
                                                           "tty.usbserial"};
    for (const std::string_view prefix : kPrefixes) {
        if (path.starts_with(prefix) && path.size() > prefix.size()) {
            return true;
        }
    }
    return false;
}

#if defined(CODARVINE_HAVE_UDEV)

struct DeviceMonitor::Udev {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;

    ~Udev() {
        if (monitor != nullptr) {
            udev_monitor_unref(monitor);
        }
        if (context != nullptr) {
            udev_unref(context);
        }
    }
};

namespace {

// The monitor only hears what the udev daemon passes on; without the daemon it would stay silent for ever.
bool UdevDaemonRunning(udev* context) {
    udev_queue* queue = udev_queue_new(context);
    if (queue == nullptr) {
        return false;
    }
    const bool running = udev_queue_get_udev_is_active(queue) != 0;
    udev_queue_unref(queue);
    return running;
}

} // namespace

void DeviceMonitor::startUdev() {
    m_udev = std::make_unique<Udev>();
    m_udev->context = udev_new();
    if (m_udev->context == nullptr || !UdevDaemonRunning(m_udev->context)) {
        return;
    }
    m_udev->monitor = udev_monitor_new_from_netlink(m_udev->context, "udev");
    if (m_udev->monitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(m_udev->monitor, "usb", nullptr) < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(m_udev->monitor, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(m_udev->monitor) < 0) {
        return;
    }
    const int fd = udev_monitor_get_fd(m_udev->monitor);
    if (fd < 0) {
        return;
    }
    m_udevNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_udevNotifier, &QSocketNotifier::activated, this, &DeviceMonitor::readUdevEvents);
    m_udevActive = true;
}

void DeviceMonitor::readUdevEvents() {
    // The monitor's socket does not block: take everything that is queued, one signal per arrival or removal.
    constexpr int kMostPerWakeUp = 256;
    for (int i = 0; i < kMostPerWakeUp; ++i) {
        udev_device* device = udev_monitor_receive_device(m_udev->monitor);
        if (device == nullptr) {
            return;
        }
        const bool relevant = IsDeviceAddOrRemoveAction(udev_device_get_action(device));
        udev_device_unref(device);
        if (relevant) {
            emit deviceChanged();
        }
    }
}

#else

struct DeviceMonitor::Udev {};

void DeviceMonitor::startUdev() {}

void DeviceMonitor::readUdevEvents() {}

#endif

#if defined(Q_OS_WIN)

// Sees the messages of every window of the program before its window procedure does, and passes them on.
struct DeviceMonitor::Native final : QAbstractNativeEventFilter {
    explicit Native(DeviceMonitor& owner) : monitor(owner) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Native() override {
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        }
    }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType == "windows_generic_MSG") {
            const auto* msg = static_cast<const MSG*>(message);
            if (IsDeviceArrivalOrRemoval(msg->message, static_cast<std::uintptr_t>(msg->wParam))) {
                emit monitor.deviceChanged();
            }
        }
        return false;
    }
    DeviceMonitor& monitor;
};

#else

struct DeviceMonitor::Native {};

#endif

DeviceMonitor::DeviceMonitor(QObject* parent, const DeviceMonitorSources& sources) : QObject(parent) {
#if defined(Q_OS_WIN)
    if (QCoreApplication::instance() != nullptr) {
        m_native = std::make_unique<Native>(*this);
    }
    return;
#endif
    if (sources.udev) {
        startUdev();
    }
    if (m_udevActive) {
        return;
    }
    // No udev daemon: the kernel's own announcements, and the nodes the kernel makes in the device folder.
    if (sources.ueventSocket >= 0) {
        startKernelUevents(sources.ueventSocket);
    } else if (sources.kernelUevents) {
        startKernelUevents(-1);
    }
    if (!sources.deviceFolder.empty()) {
        watchDeviceFolder(sources.deviceFolder);
    }
}

DeviceMonitor::~DeviceMonitor() {
    // The notifiers watch the sockets: they go first.
    delete m_udevNotifier;
    m_udevNotifier = nullptr;
    delete m_ueventNotifier;
    m_ueventNotifier = nullptr;
#if defined(__linux__)
    if (m_ownsUeventFd && m_ueventFd >= 0) {
        ::close(m_ueventFd);
    }
#endif
}

void DeviceMonitor::startKernelUevents(int socket) {
#if defined(__linux__)
    if (socket < 0) {
        socket = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
        if (socket < 0) {
            return;
        }
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = 1; // the kernel's own messages (the udev daemon's are group 2)
        if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(socket);
            return;
        }
        m_ownsUeventFd = true;
    }
    m_ueventFd = socket;
    m_ueventNotifier = new QSocketNotifier(m_ueventFd, QSocketNotifier::Read, this);
    connect(m_ueventNotifier, &QSocketNotifier::activated, this, &DeviceMonitor::readKernelUevents);
#else
    (void)socket;
#endif
}

void DeviceMonitor::readKernelUevents() {
#if defined(__linux__)
    // One message per datagram, at most a few kilobytes; take all that are queued without waiting.
    constexpr int kMostPerWakeUp = 256;
    std::vector<char> buffer(8192);
    bool changed = false;
    for (int i = 0; i < kMostPerWakeUp; ++i) {
        const ssize_t got = ::recv(m_ueventFd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got <= 0) {
            break;
        }
        changed = IsDeviceUevent(std::string_view(buffer.data(), static_cast<std::size_t>(got))) || changed;
    }
    // A plug-in is a burst of messages (the USB device, its interface, the tty): one refill is enough.
    if (changed) {
        emit deviceChanged();
    }
#endif
}

void DeviceMonitor::watchDeviceFolder(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return;
    }
    m_folder = folder;
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DeviceMonitor::deviceFolderChanged);
    m_nodes = hotPlugNodes(); // also watches the USB bus folders
}

// The hot-plug nodes now, read only when the folder has changed. Watches every USB bus folder it passes.
std::set<std::string> DeviceMonitor::hotPlugNodes() const {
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
                const std::string relative =
                    "bus/usb/" + bus.path().filename().string() + "/" + device.path().filename().string();
                if (IsHotPlugNode(relative)) {
                    nodes.insert(relative);
                }
            }
        }
    }
    const QStringList watched = m_watcher->directories();
    for (const QString& folder : folders) {
        if (!watched.contains(folder)) {
            m_watcher->addPath(folder);
        }
    }
    return nodes;
}

void DeviceMonitor::deviceFolderChanged() {
    std::set<std::string> nodes = hotPlugNodes();
    // Other nodes come and go all the time (terminals, loop devices); only a USB or serial node counts.
    if (nodes != m_nodes) {
        m_nodes = std::move(nodes);
        emit deviceChanged();
    }
}

} // namespace codarvine
