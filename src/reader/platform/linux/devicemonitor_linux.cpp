// Linux: the udev daemon's monitor of the USB and serial (tty) subsystems. Without the daemon (containers, minimal
// systems) its monitor would stay silent for ever, so the kernel's own uevent socket and the device folder serve
// instead.
#include "reader/devicemonitor.h"
#include "reader/platform/devicemonitorplatform.h"
#include "reader/platform/unix/devicefolderwatch.h"

#include <QSocketNotifier>

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#if defined(CODARVINE_HAVE_UDEV)
#include <libudev.h>
#endif

namespace codarvine {

namespace {

#if defined(CODARVINE_HAVE_UDEV)

// The udev daemon's monitor; listening only when the daemon runs.
class UdevMonitor {
public:
    explicit UdevMonitor(DeviceMonitor& monitor) {
        m_context = udev_new();
        if (m_context == nullptr || !daemonRunning()) {
            return;
        }
        m_monitor = udev_monitor_new_from_netlink(m_context, "udev");
        if (m_monitor == nullptr || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "usb", nullptr) < 0 ||
            udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr) < 0 ||
            udev_monitor_enable_receiving(m_monitor) < 0) {
            return;
        }
        const int fd = udev_monitor_get_fd(m_monitor);
        if (fd < 0) {
            return;
        }
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &monitor);
        QObject::connect(m_notifier, &QSocketNotifier::activated, &monitor, [this, &monitor] { readEvents(monitor); });
    }

    ~UdevMonitor() {
        delete m_notifier; // watches the monitor's socket: goes first
        if (m_monitor != nullptr) {
            udev_monitor_unref(m_monitor);
        }
        if (m_context != nullptr) {
            udev_unref(m_context);
        }
    }

    UdevMonitor(const UdevMonitor&) = delete;
    UdevMonitor& operator=(const UdevMonitor&) = delete;

    bool active() const { return m_notifier != nullptr; }

private:
    // The monitor only hears what the udev daemon passes on; without the daemon it would stay silent for ever.
    bool daemonRunning() const {
        udev_queue* queue = udev_queue_new(m_context);
        if (queue == nullptr) {
            return false;
        }
        const bool running = udev_queue_get_udev_is_active(queue) != 0;
        udev_queue_unref(queue);
        return running;
    }

    void readEvents(DeviceMonitor& monitor) {
        // The monitor's socket does not block: take everything that is queued, one signal per arrival or removal.
        constexpr int kMostPerWakeUp = 256;
        for (int i = 0; i < kMostPerWakeUp; ++i) {
            udev_device* device = udev_monitor_receive_device(m_monitor);
            if (device == nullptr) {
                return;
            }
            const bool relevant = IsDeviceAddOrRemoveAction(udev_device_get_action(device));
            udev_device_unref(device);
            if (relevant) {
                emit monitor.deviceChanged();
            }
        }
    }

    udev* m_context = nullptr;
    udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};

#else

// Built without libudev: the kernel's messages and the device folder serve alone.
class UdevMonitor {
public:
    explicit UdevMonitor(DeviceMonitor&) {}
    bool active() const { return false; }
};

#endif

// The kernel's own announcements of devices, as the udev daemon itself hears them.
class KernelUevents {
public:
    // Reads `socket` (not owned) when one is given, else a netlink socket of its own.
    KernelUevents(DeviceMonitor& monitor, int socket) {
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
            m_ownsFd = true;
        }
        m_fd = socket;
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, &monitor);
        QObject::connect(m_notifier, &QSocketNotifier::activated, &monitor, [this, &monitor] { readEvents(monitor); });
    }

    ~KernelUevents() {
        delete m_notifier; // watches the socket: goes first
        if (m_ownsFd && m_fd >= 0) {
            ::close(m_fd);
        }
    }

    KernelUevents(const KernelUevents&) = delete;
    KernelUevents& operator=(const KernelUevents&) = delete;

    bool active() const { return m_fd >= 0; }

private:
    void readEvents(DeviceMonitor& monitor) {
        // One message per datagram, at most a few kilobytes; take all that are queued without waiting.
        constexpr int kMostPerWakeUp = 256;
        std::vector<char> buffer(8192);
        bool changed = false;
        for (int i = 0; i < kMostPerWakeUp; ++i) {
            const ssize_t got = ::recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (got <= 0) {
                break;
            }
            changed = IsDeviceUevent(std::string_view(buffer.data(), static_cast<std::size_t>(got))) || changed;
        }
        // A plug-in is a burst of messages (the USB device, its interface, the tty): one refill is enough.
        if (changed) {
            emit monitor.deviceChanged();
        }
    }

    int m_fd = -1;
    bool m_ownsFd = false;
    QSocketNotifier* m_notifier = nullptr;
};

class LinuxSources final : public DeviceChangeSources {
public:
    LinuxSources(DeviceMonitor& monitor, const DeviceMonitorSources& sources) {
        if (sources.udev) {
            m_udev = std::make_unique<UdevMonitor>(monitor);
            if (m_udev->active()) {
                return;
            }
        }
        // No udev daemon: the kernel's own announcements, and the nodes the kernel makes in the device folder.
        if (sources.ueventSocket >= 0 || sources.kernelUevents) {
            m_kernel = std::make_unique<KernelUevents>(monitor, sources.ueventSocket);
        }
        if (!sources.deviceFolder.empty()) {
            m_folder = std::make_unique<DeviceFolderWatch>(monitor, sources.deviceFolder);
        }
    }

    bool udevActive() const override { return m_udev && m_udev->active(); }
    bool kernelUeventsActive() const override { return m_kernel && m_kernel->active(); }
    bool deviceFolderWatched() const override { return m_folder && m_folder->watching(); }

private:
    std::unique_ptr<UdevMonitor> m_udev;
    std::unique_ptr<KernelUevents> m_kernel;
    std::unique_ptr<DeviceFolderWatch> m_folder;
};

} // namespace

std::unique_ptr<DeviceChangeSources> StartDeviceChangeSources(DeviceMonitor& monitor,
                                                              const DeviceMonitorSources& sources) {
    return std::make_unique<LinuxSources>(monitor, sources);
}

} // namespace codarvine
