#include "devicemonitor.h"

#include <QSocketNotifier>

#include <cstring>

#if defined(CODARVINE_HAVE_UDEV)
#include <libudev.h>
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

DeviceMonitor::DeviceMonitor(QObject* parent) : QObject(parent), m_udev(std::make_unique<Udev>()) {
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
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DeviceMonitor::readEvents);
    m_active = true;
}

void DeviceMonitor::readEvents() {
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

DeviceMonitor::DeviceMonitor(QObject* parent) : QObject(parent) {}

void DeviceMonitor::readEvents() {}

#endif

DeviceMonitor::~DeviceMonitor() {
    // The notifier watches the monitor's socket: it goes first.
    delete m_notifier;
    m_notifier = nullptr;
}

} // namespace codarvine
