#include "cli/readsessionoptions.h"

// The system's readers: the D2XX library by its file name, the serial ports, the device monitor, the PC/SC readers.
codarvine::ReaderSessionOptions ReadSessionOptions() {
    return {};
}
