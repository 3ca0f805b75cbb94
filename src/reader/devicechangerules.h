// Which of what the operating systems say of their devices means a device came or went: the rules the device
// monitor wakes the reader search by. Pure code over the systems' values, no Qt, so that the Windows device message
// window (Qt-free) keeps the same rule as the window's messages.
#pragma once

#include <cstdint>
#include <string_view>

namespace codarvine {

// WM_DEVICECHANGE with DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE: any device counts, other device-change
// events (queries, configuration changes, device tree changes) do not.
bool IsDeviceArrivalOrRemoval(unsigned message, std::uintptr_t wParam);

// A udev action that changes what is attached: "add" or "remove" (not "change", "bind", "unbind", ...).
bool IsDeviceAddOrRemoveAction(const char* action);

// A kernel uevent message ("add@/devices/...", then KEY=value texts each ended by a zero) that adds or removes a USB
// or serial (tty) device.
bool IsDeviceUevent(std::string_view message);

// A node of the device folder that comes and goes with a USB serial adapter or a USB device: ttyUSB*, ttyACM*,
// cu.usbserial*, cu.usbmodem*, or any node under bus/usb/ (given as "bus/usb/001/005").
bool IsHotPlugNode(std::string_view relativePath);

} // namespace codarvine
