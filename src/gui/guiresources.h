// The pictures and texts compiled into the window library.
#pragma once

namespace codarvine {

// Registers the library's resources; a static library's resources are not registered by themselves.
void InitGuiResources();

} // namespace codarvine
