// What codarvine-convert does once its command line is read: the standards listing, the identification of a value,
// or the batch conversion of every value of the arguments and inputs, streamed out as each is answered.
#pragma once

#include "cli/convertcli.h"
#include "conversion/chipcatalogue.h"

namespace codarvine {

// Carries out the command and gives the program's exit status: 0 every value read, 1 a value not read (or changed
// where that is an error), 2 an input that could not be opened or output that could not be written.
int RunConvertCommand(const ChipCatalogue& catalogue, const CliOptions& options);

} // namespace codarvine
