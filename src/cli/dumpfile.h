// A file named with -i that may be a tag dump (a Flipper Zero key file, a Proxmark3 JSON dump): read whole when it is
// small enough to be one, and told apart from a list of values by its contents.
#pragma once

#include "conversion/tagdump.h"

#include <string>

namespace codarvine {

// The dump a regular file of at most kLargestDump bytes holds. NotADump for every other file (larger, a pipe, a
// terminal, one that cannot be opened or read): it is read as lines as before, and that path tells what failed.
TagDump ReadDumpFile(const std::string& path);

// The same for standard input when it is a regular file (`codarvine-convert < key.nfc`). When it holds no dump it is
// put back where it was, to be read as lines; a pipe or a terminal is never read ahead (its lines are answered as they
// come).
TagDump ReadDumpFromStandardInput();

} // namespace codarvine
