/*
 * Each call opens a connection of its own to the X server, changes the locked state of the core
 * keyboard through Xkb and closes the connection again.
 */
#include "capslock.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

bool SetXCapsLock(bool on) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    // Waits until the server has processed the buffered request.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

bool LockXGroup(int group) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned int>(group));
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
