// Tells the reader link that a device has been plugged in or pulled out, so discovery searches again.
// On Linux a udev monitor of the USB and serial (tty) subsystems; on Windows the window forwards its
// WM_DEVICECHANGE messages, tested with IsDeviceArrivalOrRemoval; elsewhere nothing is reported.
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace codarvine {

// WM_DEVICECHANGE with DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE: any device counts, other device-change
// events (queries, configuration changes, device tree changes) do not.
bool IsDeviceArrivalOrRemoval(unsigned message, std::uintptr_t wParam);

// A udev action that changes what is attached: "add" or "remove" (not "change", "bind", "unbind", ...).
bool IsDeviceAddOrRemoveAction(const char* action);

class DeviceMonitor : public QObject {
    Q_OBJECT
public:
    explicit DeviceMonitor(QObject* parent = nullptr);
    ~DeviceMonitor() override;

    // Whether notifications can arrive. Without a udev daemon (containers, CI) or on a platform without a monitor
    // this is false and discovery relies on its own timer alone.
    bool active() const { return m_active; }

signals:
    void deviceChanged();

private:
    void readEvents();

    struct Udev;
    std::unique_ptr<Udev> m_udev;
    QSocketNotifier* m_notifier = nullptr;
    bool m_active = false;
};

} // namespace codarvine
