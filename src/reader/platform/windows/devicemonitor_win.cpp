// Windows: the WM_DEVICECHANGE messages of the program's windows, seen through Qt's native event filter before the
// window procedure gets them, and passed on unchanged. The window the program gives (the main window) is registered
// for USB device notifications, so that a device only the D2XX driver serves is heard too; a program without windows
// gets a message-only window of the monitor's own, registered the same way, whose own procedure hears it.
#include "reader/devicemonitor.h"
#include "reader/platform/devicemonitorplatform.h"
#include "reader/platform/windows/devicenotification.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <windows.h>

namespace codarvine {

namespace {

// Sees the messages of every window of the program before its window procedure does, and passes them on.
class WindowMessages final : public QAbstractNativeEventFilter {
public:
    explicit WindowMessages(DeviceMonitor& monitor) : m_monitor(monitor) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~WindowMessages() override {
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        }
    }
    WindowMessages(const WindowMessages&) = delete;
    WindowMessages& operator=(const WindowMessages&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType == "windows_generic_MSG") {
            const auto* msg = static_cast<const MSG*>(message);
            if (IsDeviceArrivalOrRemoval(msg->message, static_cast<std::uintptr_t>(msg->wParam))) {
                emit m_monitor.deviceChanged();
            }
        }
        return false;
    }

private:
    DeviceMonitor& m_monitor;
};

class WindowsSources final : public DeviceChangeSources {
public:
    WindowsSources(DeviceMonitor& monitor, const DeviceMonitorSources& sources) {
        // The filter belongs to the application; without one (a program that has none yet) nothing is heard.
        if (QCoreApplication::instance() == nullptr) {
            return;
        }
        m_messages = std::make_unique<WindowMessages>(monitor);
        if (sources.messageWindow) {
            // The system sends its messages, which go to the window's own procedure, not through the filter (an
            // arrival cannot be posted).
            m_own = std::make_unique<DeviceMessageWindow>([&monitor] { emit monitor.deviceChanged(); });
        }
    }

    bool windowMessagesHeard() const override { return m_messages != nullptr; }

    bool usbNotificationsRegistered() const override {
        return (m_own != nullptr && m_own->registered()) || (m_given != nullptr && m_given->registered());
    }

    void hearDevicesOn(std::uintptr_t nativeWindow) override {
        const auto window = reinterpret_cast<HWND>(nativeWindow);
        if (m_given != nullptr && m_given->window() == window) {
            return;
        }
        m_given.reset(); // unregistered before another window is
        if (window != nullptr && m_messages != nullptr) {
            m_given = std::make_unique<UsbDeviceNotifications>(window);
        }
    }

private:
    std::unique_ptr<WindowMessages> m_messages;
    std::unique_ptr<DeviceMessageWindow> m_own;
    std::unique_ptr<UsbDeviceNotifications> m_given;
};

} // namespace

std::unique_ptr<DeviceChangeSources> StartDeviceChangeSources(DeviceMonitor& monitor,
                                                              const DeviceMonitorSources& sources) {
    return std::make_unique<WindowsSources>(monitor, sources);
}

} // namespace codarvine
