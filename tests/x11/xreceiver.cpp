// Another application on the X server: a window that takes the keyboard focus and writes every character it
// receives to its standard output, as a form field of an access-control program would take a typed code.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xreceiver: no X display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 200, 50, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask | FocusChangeMask);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            break;
        }
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == FocusOut) {
            std::fprintf(stderr, "xreceiver: lost the keyboard focus\n");
        }
        if (event.type != KeyPress) {
            continue;
        }
        char text[8] = {};
        KeySym symbol = 0;
        const int length = XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
        if (length > 0) {
            std::fwrite(text, 1, static_cast<std::size_t>(length), stdout);
            std::fflush(stdout);
        }
    }
}
