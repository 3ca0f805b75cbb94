// The window that hears USB devices come and go for a program without windows: a message-only window of the
// program's own class, registered for USB device notifications (wine registers it as Windows does), whose device
// messages count by the monitor's rule; and a given window's registration.
#include "reader/platform/windows/devicenotification.h"

#include <gtest/gtest.h>

#include <dbt.h>

#include <atomic>
#include <memory>
#include <thread>

namespace codarvine {
namespace {

// Dispatches what has been posted to this thread's windows, as the program's event loop does.
void DispatchPosted() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The device-change message as the system sends it for a device interface.
LRESULT SendDeviceChange(HWND window, WPARAM event) {
    DEV_BROADCAST_DEVICEINTERFACE_W device{};
    device.dbcc_size = sizeof device;
    device.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    return SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&device));
}

TEST(DeviceMessageWindow, IsAMessageOnlyWindowOfItsOwnClassRegisteredForUsbDevices) {
    int heard = 0;
    DeviceMessageWindow window([&heard] { ++heard; });
    ASSERT_NE(window.handle(), nullptr);
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, DeviceMessageWindow::kClassName, nullptr), window.handle())
        << "not among the message-only windows";
    EXPECT_NE(GetAncestor(window.handle(), GA_PARENT), GetDesktopWindow()) << "a top-level window";
    EXPECT_FALSE(IsWindowVisible(window.handle()));
    EXPECT_TRUE(window.registered());
    EXPECT_EQ(heard, 0);
}

// Arrivals and completed removals wake the search; queries, pending removals, custom events and the device tree's
// changes do not. Each answered TRUE, so that no removal is ever refused.
TEST(DeviceMessageWindow, SentArrivalsAndRemovalsAreHeardOthersAreNot) {
    struct Row {
        WPARAM event;
        int heard;
    };
    const Row rows[] = {
        {DBT_DEVICEARRIVAL, 1},           {DBT_DEVICEREMOVECOMPLETE, 1}, {DBT_DEVNODES_CHANGED, 0},
        {DBT_DEVICEQUERYREMOVE, 0},       {DBT_DEVICEREMOVEPENDING, 0},  {DBT_CUSTOMEVENT, 0},
        {DBT_DEVICEQUERYREMOVEFAILED, 0},
    };
    int heard = 0;
    DeviceMessageWindow window([&heard] { ++heard; });
    ASSERT_NE(window.handle(), nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        heard = 0;
        EXPECT_EQ(SendDeviceChange(window.handle(), row.event), TRUE);
        EXPECT_EQ(heard, row.heard);
    }
}

// The system sends its device messages from elsewhere: they reach the window while the thread's message loop runs,
// as the program's event loop does. (An arrival cannot be posted: the system refuses to post a device-change message
// that carries its device's description.)
TEST(DeviceMessageWindow, AnArrivalSentFromAnotherThreadIsHeardWhileTheLoopRuns) {
    int heard = 0;
    DeviceMessageWindow window([&heard] { ++heard; });
    ASSERT_NE(window.handle(), nullptr);
    EXPECT_FALSE(PostMessageW(window.handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0));
    std::atomic<bool> answered = false;
    std::thread system([&] {
        SendDeviceChange(window.handle(), DBT_DEVICEARRIVAL);
        answered = true;
    });
    while (!answered) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        DispatchPosted();
    }
    system.join();
    EXPECT_EQ(heard, 1);
}

// Two monitors share the class; each window tells only its own listener, and one going leaves the other working.
TEST(DeviceMessageWindow, EachWindowTellsItsOwnListener) {
    int first = 0;
    int second = 0;
    auto one = std::make_unique<DeviceMessageWindow>([&first] { ++first; });
    DeviceMessageWindow two([&second] { ++second; });
    ASSERT_NE(one->handle(), nullptr);
    ASSERT_NE(two.handle(), nullptr);
    SendDeviceChange(one->handle(), DBT_DEVICEARRIVAL);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    const HWND gone = one->handle();
    one.reset();
    EXPECT_FALSE(IsWindow(gone));
    SendDeviceChange(two.handle(), DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// The window program's main window, registered for as long as the registration lives.
TEST(UsbDeviceNotifications, RegistersTheGivenWindow) {
    // A window of the system's own class; message-only, as the tests run without a desktop.
    const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        const UsbDeviceNotifications notifications(window);
        EXPECT_EQ(notifications.window(), window);
        EXPECT_TRUE(notifications.registered());
    }
    const UsbDeviceNotifications none(nullptr);
    EXPECT_FALSE(none.registered());
    DestroyWindow(window);
}

} // namespace
} // namespace codarvine
