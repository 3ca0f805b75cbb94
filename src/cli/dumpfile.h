// A file named with -i that may be a tag dump (a Flipper Zero key file, a Proxmark3 JSON dump): read whole when it is
// small enough to be one, and told apart from a list of values by its contents.
#pragma once

#include "conversion/tagdump.h"

#include <string>

namespace codarvine {

// The dump a regular file of at most kLargestDump bytes holds. NotADump for every other file (larger, a pipe, a
// terminal, one that cannot be opened or read): it is read as lines as before, and that path tells what failed.
TagDump ReadDumpFile(const std::string& path);

} // namespace codarvine
