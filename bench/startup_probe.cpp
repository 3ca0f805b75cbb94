// Starts a window program on the X server of $DISPLAY and measures how long it takes until its window is visible
// with content: the first drawing into a mapped top-level window of the program (an X DAMAGE report), counted from
// just before the program is started. Then lets it run on for a while and ends it, and reports its peak memory.
// Usage: startup_probe [--linger MS] PROGRAM [ARGS...]
// Prints one line: "visible_ms <ms> mapped_ms <ms> peak_rss_kb <kB>".
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    int linger = 1500; // long enough for the first timer ticks after start-up to count in the peak memory
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--linger") == 0) {
        linger = std::atoi(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: startup_probe [--linger MS] PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 2;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startup_probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first], argv + first);
        std::perror("startup_probe: exec");
        _exit(127);
    }

    std::set<Window> mapped;
    double mappedMs = -1;
    double visibleMs = -1;
    const int fd = ConnectionNumber(display);
    while (visibleMs < 0 && MsSince(start) < 30000) {
        if (XPending(display) == 0) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
            // Watched from its creation, before the program can draw into it.
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && event.xmap.event == root) {
            mapped.insert(event.xmap.window);
            if (mappedMs < 0) {
                mappedMs = MsSince(start);
            }
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
            if (mapped.count(damage->drawable) != 0) {
                visibleMs = MsSince(start);
            }
        }
    }
    usleep(static_cast<useconds_t>(linger) * 1000);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::printf("visible_ms %.1f mapped_ms %.1f peak_rss_kb %ld\n", visibleMs, mappedMs, usage.ru_maxrss);
    XCloseDisplay(display);
    return visibleMs < 0 ? 1 : 0;
}
