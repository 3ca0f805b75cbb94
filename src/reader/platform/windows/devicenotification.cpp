/*
 * Turns Windows device-change messages into a plain callback. DeviceMessageWindow creates a
 * message-only window, stores its own pointer in it during creation, then holds a
 * UsbDeviceNotifications that subscribes the window to USB interface events. Messages dispatched
 * by the owning thread reach windowProcedure, which finds the object through that pointer and
 * calls the handler.
 */
#include "reader/platform/windows/devicenotification.h"

#include "reader/devicechangerules.h"

#include <dbt.h>
#include <initguid.h> // GUID_DEVINTERFACE_USB_DEVICE defined here, not only declared
#include <usbiodef.h>

#include <cstdint>
#include <utility>

namespace codarvine {

UsbDeviceNotifications::UsbDeviceNotifications(HWND window) : m_window(window) {
    // With no window the registration stays null, so registered() is false and the destructor has
    // nothing to undo.
    if (window == nullptr) {
        return;
    }
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = GUID_DEVINTERFACE_USB_DEVICE;
    m_registration = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

UsbDeviceNotifications::~UsbDeviceNotifications() {
    if (m_registration != nullptr) {
        UnregisterDeviceNotification(m_registration);
    }
}

namespace {

HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    // The module this code is linked into, so that the class stays valid wherever it is used from.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    // The lookup left the module's reference count unchanged, so callers must not free this
    // handle.
    return module;
}

} // namespace

DeviceMessageWindow::DeviceMessageWindow(std::function<void()> heard) : m_heard(std::move(heard)) {
    const HINSTANCE module = ThisModule();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DeviceMessageWindow::windowProcedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kClassName;
    // Registered once per program: a second window finds the class there.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        // Failure throws nothing: the object exists without a window, handle() is null and the
        // handler is never called.
        return;
    }
    // WM_NCCREATE arrives inside this call, before m_window is assigned, so `this` travels as the
    // creation parameter.
    m_window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, this);
    if (m_window != nullptr) {
        m_notifications = std::make_unique<UsbDeviceNotifications>(m_window);
    }
}

DeviceMessageWindow::~DeviceMessageWindow() {
    m_notifications.reset(); // unregistered before the window goes
    if (m_window != nullptr) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0); // nothing reaches this object from here on
        DestroyWindow(m_window);
    }
}

// False if the class, the window or the notification registration failed; handle() tells the last
// case apart, being non-null there.
bool DeviceMessageWindow::registered() const {
    return m_notifications != nullptr && m_notifications->registered();
}

LRESULT CALLBACK DeviceMessageWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    } else if (message == WM_DEVICECHANGE) {
        auto* self = reinterpret_cast<DeviceMessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // The pointer is null once the destructor has cleared it, and an empty handler would throw
        // if called.
        if (self != nullptr && self->m_heard &&
            IsDeviceArrivalOrRemoval(message, static_cast<std::uintptr_t>(wParam))) {
            self->m_heard();
        }
        return TRUE; // every device-change query granted
    }
    // WM_NCCREATE must also end here: returning zero for it would abort the window's creation.
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace codarvine
