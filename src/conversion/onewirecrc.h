// The 1-Wire ROM in EditDane: family code and serial from the code, followed by the Dallas/Maxim CRC-8 a 1-Wire
// master checks it with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace codarvine {

std::string OneWireDataFromCode(std::string_view code);
// CRC-8/MAXIM (reflected polynomial 8Ch, initial value 0) over `count` bytes.
std::uint8_t OneWireCrc8(const std::uint8_t* bytes, std::size_t count);

} // namespace codarvine
