// Where the keyboard wedge's key events go: the platform's input queue in the program, a recorder in tests.
#pragma once

#include <cstdint>

namespace codarvine {

// The keys are named by Windows virtual-key codes at their US-layout positions; each platform maps them.
using VirtualKey = std::uint8_t;

namespace vk {
constexpr VirtualKey Tab = 9;
constexpr VirtualKey Return = 13; // Enter
constexpr VirtualKey Shift = 16;
constexpr VirtualKey Space = 32;
constexpr VirtualKey Digit0 = 48;  // '0' to '9': 48 to 57
constexpr VirtualKey LetterA = 65; // 'A' to 'Z': 65 to 90
constexpr VirtualKey Oem1 = 186;   // ; :
constexpr VirtualKey OemPlus = 187;
constexpr VirtualKey OemComma = 188;
constexpr VirtualKey OemMinus = 189;
constexpr VirtualKey OemPeriod = 190;
constexpr VirtualKey Oem2 = 191; // / ?
constexpr VirtualKey Oem3 = 192; // ` ~
constexpr VirtualKey Oem4 = 219; // [ {
constexpr VirtualKey Oem5 = 220; // \ |
constexpr VirtualKey Oem6 = 221; // ] }
constexpr VirtualKey Oem7 = 222; // ' "
} // namespace vk

class KeyInjector {
public:
    virtual ~KeyInjector() = default;
    virtual void keyDown(VirtualKey key) = 0;
    virtual void keyUp(VirtualKey key) = 0;
    // Whether Caps Lock is locked on now: letters come out inverted then, and the wedge compensates with Shift.
    virtual bool capsLockOn() = 0;
};

} // namespace codarvine
