// The key injector of the platform the program was built for: X11 (XTest) on Linux, SendInput on Windows.
#pragma once

#include "outputs/keyinjector.h"

#include <memory>

namespace codarvine {

// Null where no injector can work in this session, e.g. no X server to talk to (a Wayland-only desktop).
std::unique_ptr<KeyInjector> MakePlatformKeyInjector();

} // namespace codarvine
