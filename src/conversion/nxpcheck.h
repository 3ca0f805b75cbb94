// The NXP 7-byte UID in EditDane with its two ISO/IEC 14443-3 check bytes (BCC0 after the first three bytes, BCC1 at
// the end), built from the code and read back into it.
#pragma once

#include <string>
#include <string_view>

namespace codarvine {

std::string NxpDataFromCode(std::string_view code);
// The UID without its check bytes, which are skipped rather than verified.
std::string CodeFromNxpData(std::string_view data);

} // namespace codarvine
