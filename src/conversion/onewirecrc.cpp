/*
 * Appends to the last 14 digits of a code the CRC-8 of the seven bytes they spell, or "xx" when
 * they give no value.
 */
#include "conversion/onewirecrc.h"

#include "chiptypes/hextext.h"
#include "conversion/digittables.h"

#include <array>
#include <optional>

namespace codarvine {

std::string OneWireDataFromCode(std::string_view code) {
    const std::string_view rom = RightChars(code, 14);
    std::string out(rom);
    const std::optional<std::uint64_t> v = ReadHexRun(rom);
    if (!v) {
        out.append("xx");
        return out;
    }
    std::array<std::uint8_t, 7> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The highest byte of the value goes first, so the CRC runs over the bytes in the order
        // they are written.
        bytes[i] = static_cast<std::uint8_t>(*v >> (8 * (bytes.size() - 1 - i)));
    }
    AppendHexByte(out, OneWireCrc8(bytes.data(), bytes.size()));
    return out;
}

std::uint8_t OneWireCrc8(const std::uint8_t* bytes, std::size_t count) {
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t in = bytes[i];
        // Bits enter lowest first, to match the right shift; a single byte 01h gives 5Eh.
        for (int b = 0; b < 8; ++b) {
            const bool mix = ((crc ^ in) & 1) != 0;
            crc = static_cast<std::uint8_t>(crc >> 1);
            if (mix) {
                crc ^= 0x8C;
            }
            in = static_cast<std::uint8_t>(in >> 1);
        }
    }
    return crc;
}

} // namespace codarvine
