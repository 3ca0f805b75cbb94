// The EM4100 frame of a 125 kHz tag in EditDane: 64 bits of header, rows with even parity, column parity and stop
// bit, built from the code's last 10 digits and read back into them. Chip type 11 sends the variant frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace codarvine {

// The 16-character frame into out[0..16); a frame digit with any unknown bit is "x".
void WriteEm4100Frame(std::int32_t chipType, std::string_view code, char* out);
std::string Em4100FrameFromCode(std::int32_t chipType, std::string_view code);
// The 10 code digits a frame carries; parity and stop bits are not checked.
std::string CodeFromEm4100Frame(std::int32_t chipType, std::string_view data);

} // namespace codarvine
