// The window's timers as the window creates them, for tests that run the link on real Qt timers: TimerUsb 500 ms
// (stopped), TimerKomunikacja and the detection timer 1000 ms (running), and the link's timer for reads.
#pragma once

#include "qtlinktimer.h"
#include "readerconnection.h"

#include <QTimer>

namespace codarvine::test {

struct WindowTimers {
    QTimer usb, komunikacja, wykrywanie, reads;
    WindowTimers() {
        usb.setInterval(500);
        komunikacja.setInterval(1000);
        komunikacja.start();
        wykrywanie.setInterval(1000);
        wykrywanie.start();
    }
    // The three that SystemReaderConnection takes from the window (it makes its own for reads).
    ReaderTimers timers() { return {&usb, &komunikacja, &wykrywanie}; }
};

// The link's adapters on the window's timers, for a ReaderLink made by the test itself.
struct LinkTimers {
    explicit LinkTimers(WindowTimers& window)
        : usb(&window.usb), komunikacja(&window.komunikacja), wykrywanie(&window.wykrywanie), reads(&window.reads) {}
    QtLinkTimer usb, komunikacja, wykrywanie, reads;
};

} // namespace codarvine::test
