// The built-in chip standards, built once for all the tests of a program.
#pragma once

#include "conversion/chipcatalogue.h"

namespace codarvine::test {

inline const ChipCatalogue& Catalogue() {
    static const ChipCatalogue catalogue = BuildChipCatalogue();
    return catalogue;
}

} // namespace codarvine::test
