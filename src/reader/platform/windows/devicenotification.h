// The system's USB device arrivals and removals, heard by a window, in Win32 terms only (no Qt). The system
// broadcasts to top-level windows only the arrivals of ports and volumes: a device that only the vendor's D2XX driver
// serves (the Zorva Reader without a COM port) is told only to windows registered for its device interface class.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

namespace codarvine {

// `window` registered for the arrivals and removals of USB devices (the USB device interface class, which every USB
// device has); unregistered when this goes. The window then gets WM_DEVICECHANGE for each, as it does for ports.
class UsbDeviceNotifications {
public:
    explicit UsbDeviceNotifications(HWND window);
    ~UsbDeviceNotifications();
    UsbDeviceNotifications(const UsbDeviceNotifications&) = delete;
    UsbDeviceNotifications& operator=(const UsbDeviceNotifications&) = delete;

    HWND window() const { return m_window; }
    bool registered() const { return m_registration != nullptr; }

private:
    HWND m_window;
    HDEVNOTIFY m_registration = nullptr;
};

// A message-only window of the program's own class, for a program without windows (codarvine-read): it is registered
// for USB device notifications, and each WM_DEVICECHANGE that tells an arrival or a removal (IsDeviceArrivalOrRemoval)
// calls `heard`. Made, used and destroyed on one thread, whose message loop dispatches its messages.
class DeviceMessageWindow {
public:
    static constexpr const wchar_t* kClassName = L"CodarvineDeviceMessages";

    explicit DeviceMessageWindow(std::function<void()> heard);
    ~DeviceMessageWindow();
    DeviceMessageWindow(const DeviceMessageWindow&) = delete;
    DeviceMessageWindow& operator=(const DeviceMessageWindow&) = delete;

    // Null when the window could not be made.
    HWND handle() const { return m_window; }
    bool registered() const;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::function<void()> m_heard;
    HWND m_window = nullptr;
    std::unique_ptr<UsbDeviceNotifications> m_notifications;
};

} // namespace codarvine
