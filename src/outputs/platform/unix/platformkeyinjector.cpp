// The injector of the desktop the program runs on: the first way in that works, in the order of the list below.
#include "outputs/platformkeyinjector.h"

#if defined(CODARVINE_KEYS_WAYLAND)
#include "outputs/platform/wayland/waylandkeyinjector.h"
#endif
#if defined(CODARVINE_KEYS_X11)
#include "outputs/platform/x11/x11keyinjector.h"
#endif

namespace codarvine {

std::unique_ptr<KeyInjector> MakePlatformKeyInjector() {
    using Maker = std::unique_ptr<KeyInjector> (*)();
    // A Wayland desktop first: there XTest reaches only the X applications. X11 last, for X sessions and for
    // Wayland desktops that offer no other way in (XWayland's applications at least).
    static constexpr Maker kWaysIn[] = {
#if defined(CODARVINE_KEYS_WAYLAND)
        [] { return MakeWaylandKeyInjector(); },
#endif
#if defined(CODARVINE_KEYS_X11)
        [] { return MakeX11KeyInjector(); },
#endif
        [] { return std::unique_ptr<KeyInjector>(); }, // none built in: the window says typing is not available
    };
    for (const Maker make : kWaysIn) {
        if (std::unique_ptr<KeyInjector> injector = make()) {
            return injector;
        }
    }
    return nullptr;
}

} // namespace codarvine
