// The injector where neither Windows nor X11 is built in: none, and the window says typing is not available.
#include "outputs/platformkeyinjector.h"

#if defined(CODARVINE_KEYS_X11)
#include "outputs/x11keyinjector.h"
#endif

namespace codarvine {

std::unique_ptr<KeyInjector> MakePlatformKeyInjector() {
#if defined(CODARVINE_KEYS_X11)
    return MakeX11KeyInjector();
#else
    return nullptr;
#endif
}

} // namespace codarvine
