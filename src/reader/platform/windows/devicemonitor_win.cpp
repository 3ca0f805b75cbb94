// Windows: the WM_DEVICECHANGE messages of the program's windows, seen through Qt's native event filter before the
// window procedure gets them, and passed on unchanged.
#include "reader/devicemonitor.h"
#include "reader/platform/devicemonitorplatform.h"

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
    explicit WindowsSources(DeviceMonitor& monitor) {
        // The filter belongs to the application; without one (a program that has none yet) nothing is heard.
        if (QCoreApplication::instance() != nullptr) {
            m_messages = std::make_unique<WindowMessages>(monitor);
        }
    }

    bool windowMessagesHeard() const override { return m_messages != nullptr; }

private:
    std::unique_ptr<WindowMessages> m_messages;
};

} // namespace

std::unique_ptr<DeviceChangeSources> StartDeviceChangeSources(DeviceMonitor& monitor, const DeviceMonitorSources&) {
    return std::make_unique<WindowsSources>(monitor);
}

} // namespace codarvine
