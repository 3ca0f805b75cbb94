// The file name by which the tests load the simulated reader: on Linux the vendor's bare name, found on the test
// program's library search path as the program finds the vendor's library; elsewhere the built library's path.
#pragma once

#include "reader/d2xxunit1.h"

#include <string>

namespace codarvine {

inline std::string SimulatedLibraryName() {
#if defined(__linux__)
    return d2xx::D2xxLibraryFileName(); // found through the test program's library search path
#else
    return CODARVINE_SIM_LIBRARY;
#endif
}

} // namespace codarvine
