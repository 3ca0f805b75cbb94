#include "outputs/platform/wayland/waylandkeyinjector.h"

#include "outputs/platform/wayland/waylandkeymap.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace codarvine {

namespace {

// How long the compositor may take to take our events before the typing is given up: it answers in microseconds
// unless it hangs, and the window must not hang with it.
constexpr std::chrono::milliseconds kCompositorBound(5000);

// wl_keyboard.key_state
constexpr std::uint32_t kReleased = 0;
constexpr std::uint32_t kPressed = 1;

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    // The first seat: a desktop with several is rare, and the focused application is on the first.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0 &&
               globals->manager == nullptr) {
        globals->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

void OnSyncDone(void* data, wl_callback*, std::uint32_t) {
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener kSyncListener{OnSyncDone};

// Waits for the compositor's socket to become ready for `events`, until `deadline`.
bool WaitFor(wl_display* display, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{wl_display_get_fd(display), events, 0};
        const int got = poll(&ready, 1, static_cast<int>(left.count()));
        if (got > 0) {
            return (ready.revents & events) != 0 || (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
        }
        if (got < 0 && errno != EINTR) {
            return false;
        }
    }
}

// Everything queued out to the compositor, waiting while its socket is full.
bool Flush(wl_display* display) {
    const auto deadline = std::chrono::steady_clock::now() + kCompositorBound;
    while (wl_display_flush(display) < 0) {
        if (errno != EAGAIN || !WaitFor(display, POLLOUT, deadline)) {
            return false;
        }
    }
    return true;
}

// A round trip with a bound: the compositor has handled every request sent before it, and we every event it sent.
bool Settle(wl_display* display) {
    bool done = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &kSyncListener, &done);
    const auto deadline = std::chrono::steady_clock::now() + kCompositorBound;
    bool alive = true;
    while (alive && !done) {
        if (wl_display_prepare_read(display) != 0) {
            alive = wl_display_dispatch_pending(display) >= 0;
            continue;
        }
        if (!Flush(display) || !WaitFor(display, POLLIN, deadline)) {
            wl_display_cancel_read(display);
            break;
        }
        alive = wl_display_read_events(display) == 0 && wl_display_dispatch_pending(display) >= 0;
    }
    wl_callback_destroy(callback);
    return done && wl_display_get_error(display) == 0;
}

class WaylandKeyInjector final : public KeyInjector {
public:
    WaylandKeyInjector(wl_display* display, wl_registry* registry, Globals globals)
        : m_display(display), m_registry(registry), m_globals(globals) {
        // Seats and managers announced later come here, not to the maker's copy.
        wl_registry_set_user_data(m_registry, &m_globals);
        m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(m_globals.manager, m_globals.seat);
        // The keyboard joins the seat now, so applications see a keyboard before the first code is typed.
        m_broken = !Settle(m_display);
    }
    ~WaylandKeyInjector() override {
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
        zwp_virtual_keyboard_manager_v1_destroy(m_globals.manager);
        wl_seat_destroy(m_globals.seat);
        wl_registry_destroy(m_registry);
        wl_display_flush(m_display);
        wl_display_disconnect(m_display);
    }
    WaylandKeyInjector(const WaylandKeyInjector&) = delete;
    WaylandKeyInjector& operator=(const WaylandKeyInjector&) = delete;

    // Our keyboard has a modifier state of its own, all clear: the user's Caps Lock does not touch its keys.
    bool capsLockOn() override { return false; }

    std::optional<char32_t> untypable(std::u32string_view text) override {
        if (m_broken && !text.empty()) {
            return text.front(); // the compositor closed our connection: nothing can be typed any more
        }
        return UntypableOnOwnKeymap(text);
    }

    void typeText(std::u32string_view text, EntryEnd end, bool /*capsLockOn: our keyboard's own is off*/) override {
        if (m_broken) {
            return;
        }
        const std::optional<TextKeymap> keymap = BuildTextKeymap(text, end);
        if (!keymap) {
            return; // checked by untypable() before
        }
        // Sent anew with every text, even the same one: the compositor gives a keyboard the desktop's layout
        // whenever the user changes it, ours among them.
        if (!sendKeymap(keymap->description)) {
            m_broken = true;
            return;
        }
        for (const std::uint32_t key : keymap->keys) {
            const std::uint32_t time = now();
            zwp_virtual_keyboard_v1_key(m_keyboard, time, key - 8, kPressed);
            zwp_virtual_keyboard_v1_key(m_keyboard, time, key - 8, kReleased);
            // Out to the compositor key by key: the library's own buffer is small, and a request that does not fit
            // when the compositor is slow to read would end the connection instead of waiting.
            if (!Flush(m_display)) {
                m_broken = true;
                return;
            }
        }
        // Every key taken by the compositor, and so passed on to the focused application, before the wedge goes on.
        m_broken = !Settle(m_display);
    }

    KeyWayIn wayIn() const override { return KeyWayIn::WaylandVirtualKeyboard; }
    bool broken() const { return m_broken; }

private:
    static std::uint32_t now() {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                          static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
    }

    // The keymap travels as a file that the compositor maps; its size counts the closing NUL.
    bool sendKeymap(const std::string& description) {
        const int fd = memfd_create("codarvine-keymap", MFD_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const std::size_t size = description.size() + 1;
        std::size_t written = 0;
        while (written < size) {
            const ssize_t n = write(fd, description.c_str() + written, size - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                close(fd);
                return false;
            }
            written += static_cast<std::size_t>(n);
        }
        zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       static_cast<std::uint32_t>(size));
        close(fd); // the request carries a copy of its own
        // No modifier held or locked on our keyboard, whatever the user's keyboard holds.
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, 0, 0, 0, 0);
        return Flush(m_display);
    }

    wl_display* m_display;
    wl_registry* m_registry;
    Globals m_globals;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    bool m_broken = false;
};

} // namespace

std::unique_ptr<KeyInjector> MakeWaylandKeyInjector() {
    // Without it the library would try a default socket name: a session that is not Wayland's has none of ours.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') {
        return nullptr;
    }
    wl_display* display = wl_display_connect(name);
    if (display == nullptr) {
        return nullptr;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    if (!Settle(display) || globals.seat == nullptr || globals.manager == nullptr) {
        if (globals.seat != nullptr) {
            wl_seat_destroy(globals.seat);
        }
        if (globals.manager != nullptr) {
            zwp_virtual_keyboard_manager_v1_destroy(globals.manager);
        }
        wl_registry_destroy(registry);
        wl_display_disconnect(display);
        return nullptr;
    }
    auto injector = std::make_unique<WaylandKeyInjector>(display, registry, globals);
    if (injector->broken()) {
        return nullptr; // the compositor would not give us a keyboard
    }
    return injector;
}

} // namespace codarvine
