// Key events through a virtual keyboard of our own on the Wayland seat (the zwp_virtual_keyboard_v1 protocol of
// wlroots desktops: sway, labwc, Hyprland, Wayfire), which reaches native Wayland applications and X applications
// alike.
#pragma once

#include "outputs/keyinjector.h"

#include <memory>

namespace codarvine {

// Connects to the compositor of $WAYLAND_DISPLAY on a connection of its own (not the window's); null if there is
// none, or it offers no virtual keyboards or no seat.
std::unique_ptr<KeyInjector> MakeWaylandKeyInjector();

} // namespace codarvine
