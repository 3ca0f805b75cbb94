// Why the reader could not be reached, as the device access layers report it, and the Polish text the reader group
// shows for it as its tooltip.
#pragma once

#include <string>
#include <string_view>

namespace codarvine {

enum class AccessProblem {
    None,
    NotOpened,      // the D2XX library lists the reader but cannot open it (another driver holds it, or no rights)
    SwitchedToPort, // after that, the system's serial port driver took over
    NoPermission,   // the serial port exists but this user may not open it
    Busy,           // another program holds the serial port
    PortGone,       // the serial port went away between listing and opening
    Lost,           // the open reader stopped answering the driver (unplugged)
    Other,          // anything else the driver said
};

struct AccessFailure {
    AccessProblem problem = AccessProblem::None;
    std::string device; // what was opened: "/dev/ttyUSB0", or the reader's description for D2XX
    std::string detail; // the driver's own words, e.g. "FT_DEVICE_NOT_OPENED" or the system's error text

    bool operator==(const AccessFailure&) const = default;
};

// A failure's text as its wording, with %1 and %2 where the two values go. The wording is Polish, the language the
// program is written in, and marked for translation (context "AccessFailure"); a window in another language fills
// its translation of it.
struct FailureWording {
    const char* wording = nullptr; // null for no failure
    std::string first;             // %1: the device, as the wording needs it
    std::string second;            // %2: the driver's words in parentheses, or nothing
};
FailureWording FailureWordingOf(const AccessFailure& failure);

// `wording` with %1 and %2 replaced by the values, in one pass (a value's own "%2" stays as it is).
std::string FillFailureWording(std::string_view wording, const FailureWording& values);

// The reader group's tooltip for a failure, in Polish; empty for none.
std::string FailureText(const AccessFailure& failure);

} // namespace codarvine
