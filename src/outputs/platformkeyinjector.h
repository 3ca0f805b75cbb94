// The key injector of the platform the program was built for: a Wayland virtual keyboard or X11 (XTest) on Linux,
// SendInput on Windows.
#pragma once

#include "outputs/keyinjector.h"

#include <memory>

namespace codarvine {

// Null where no injector can work in this session, e.g. a Wayland desktop without virtual keyboards and no X server.
std::unique_ptr<KeyInjector> MakePlatformKeyInjector();

} // namespace codarvine
