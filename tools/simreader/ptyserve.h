// The simulated reader's side of a pseudo-terminal: one turn of simreader-pty's loop, apart so tests can take the
// turns themselves.
#pragma once

#include "simreader.h"

namespace codarvine::sim {

// Waits at most `waitMs` for the host's bytes on `master`, hands them to the reader at the line settings the host
// has made by then, and writes what the reader has to send. False when the terminal can no longer be written.
bool ServePtyTurn(int master, SimulatedDevices& devices, DeviceAccess::Handle reader, int waitMs);

} // namespace codarvine::sim
