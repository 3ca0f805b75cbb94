#include "reader/pcsccard.h"

#include <algorithm>
#include <array>

namespace codarvine {

namespace {

// The registered application provider identifier of the PC/SC workgroup.
constexpr std::array<std::uint8_t, 5> kPcscRid{0xA0, 0x00, 0x00, 0x03, 0x06};

// The historical bytes of an ATR: after TS, T0 and the interface bytes that T0 and each TDi announce.
std::optional<std::vector<std::uint8_t>> HistoricalBytes(const std::vector<std::uint8_t>& atr) {
    if (atr.size() < 2 || (atr[0] != 0x3B && atr[0] != 0x3F)) {
        return std::nullopt;
    }
    const std::size_t count = atr[1] & 0x0F;
    std::uint8_t indicator = atr[1] >> 4;
    std::size_t pos = 2;
    for (;;) {
        // TAi, TBi, TCi, then TDi, which announces the next group.
        const int present = ((indicator & 1) != 0) + ((indicator & 2) != 0) + ((indicator & 4) != 0);
        pos += static_cast<std::size_t>(present);
        if ((indicator & 8) == 0) {
            break;
        }
        if (pos >= atr.size()) {
            return std::nullopt;
        }
        indicator = atr[pos] >> 4;
        ++pos;
    }
    if (pos + count > atr.size()) {
        return std::nullopt;
    }
    const auto first = atr.begin() + static_cast<std::ptrdiff_t>(pos);
    return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(count));
}

} // namespace

std::optional<std::uint16_t> PcscCardNameFromAtr(const std::vector<std::uint8_t>& atr) {
    const std::optional<std::vector<std::uint8_t>> h = HistoricalBytes(atr);
    // 80: status indicator at the end; 4F: application identifier of length 0C: RID, standard, card name, RFU.
    if (!h || h->size() < 15 || (*h)[0] != 0x80 || (*h)[1] != 0x4F || (*h)[2] != 0x0C ||
        !std::equal(kPcscRid.begin(), kPcscRid.end(), h->begin() + 3)) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(((*h)[9] << 8) | (*h)[10]);
}

std::optional<std::vector<std::uint8_t>> UidFromGetDataAnswer(const std::vector<std::uint8_t>& answer) {
    if (answer.size() < 3 || answer[answer.size() - 2] != 0x90 || answer[answer.size() - 1] != 0x00) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(answer.begin(), answer.end() - 2);
}

} // namespace codarvine
