/*
 * Decides from plain operating system values whether a device came or went. The four predicates
 * cover a window message, a udev action, a raw kernel uevent and a device node path. They keep no
 * state and do not call one another, so they can be used in any order.
 */
#include "reader/devicechangerules.h"

#include <array>
#include <cstring>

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

// A key that never appears leaves its view empty, which matches none of the accepted values, so
// the answer is false. If a key is repeated, the last one counts.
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
        // The last text may lack its zero; it has been examined by now, and going on would wrap
        // npos + 1 to 0 and loop forever.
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
        // Exactly two non-empty parts must remain: "001/005" passes, while "001", "001/" and
        // "001/005/x" do not.
        return slash != std::string_view::npos && slash > 0 && slash + 1 < path.size() &&
               path.find('/', slash + 1) == std::string_view::npos;
    }
    if (path.find('/') != std::string_view::npos) {
        return false;
    }
    constexpr std::array<std::string_view, 5> kPrefixes = {"ttyUSB", "ttyACM", "cu.usbserial", "cu.usbmodem",
                                                           "tty.usbserial"};
    for (const std::string_view prefix : kPrefixes) {
        // Something must follow the prefix: "ttyUSB0" passes, a bare "ttyUSB" does not.
        if (path.starts_with(prefix) && path.size() > prefix.size()) {
            return true;
        }
    }
    return false;
}

} // namespace codarvine
