// Key events into the X server's input queue through the XTest extension, as if typed on the keyboard.
#pragma once

#include "outputs/keyinjector.h"

#include <memory>

namespace codarvine {

// Connects to the display `displayName` (null: $DISPLAY); null if there is no X server or it lacks XTest.
std::unique_ptr<KeyInjector> MakeX11KeyInjector(const char* displayName = nullptr);

} // namespace codarvine
