/*
 * Converts between a 14-digit UID and the 18-digit data text that carries an exclusive-or check
 * byte after the third and the seventh byte; unknown digits pass through as "x".
 */
#include "conversion/nxpcheck.h"

#include "chiptypes/hextext.h"
#include "conversion/digittables.h"

#include <array>
#include <cstdint>
#include <optional>

namespace codarvine {

std::string NxpDataFromCode(std::string_view code) {
    const std::string uid = PadLeftX(RightChars(code, 14), 14);
    const std::string_view front = std::string_view(uid).substr(0, 6);
    const std::string_view back = std::string_view(uid).substr(6, 8);
    // ISO/IEC 14443-3 cascade level 1 check byte covers the cascade tag 88h as well.
    const auto bcc = [](std::string_view run, unsigned start) -> std::string {
        const std::optional<std::uint64_t> v = ReadHexRun(run);
        // A run without a value gets "xx", while the other run still gets its own check byte.
        if (!v) {
            return "xx";
        }
        // For front 04A1B2: 88 ^ 04 ^ A1 ^ B2 = 9F.
        unsigned x = start;
        for (std::size_t i = 0; i < run.size() / 2; ++i) {
            x ^= static_cast<unsigned>((*v >> (8 * i)) & 0xFF);
        }
        return HexText(std::array{static_cast<std::uint8_t>(x)});
    };
    std::string out;
    out.reserve(18);
    out.append(front).append(bcc(front, 0x88)).append(back).append(bcc(back, 0x00));
    return out;
}

std::string CodeFromNxpData(std::string_view data) {
    // Padding first keeps substr(8, 8) from throwing on short data.
    const std::string full = PadRightX(data, 18);
    return full.substr(0, 6) + full.substr(8, 8);
}

} // namespace codarvine
