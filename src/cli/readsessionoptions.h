// How codarvine-read reaches its readers. The program's own definition (readsessionoptions.cpp) gives the system's
// readers; the tests build the program a second time with theirs, which lists the simulated reader's
// pseudo-terminal as the Zorva Reader's serial port (pseudo-terminals are not in the system's list).
#pragma once

#include "reader/readersession.h"

codarvine::ReaderSessionOptions ReadSessionOptions();
