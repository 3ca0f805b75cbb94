#include "chiptypes/pcsccardnames.h"

namespace codarvine {

namespace {

namespace n = pcsccardname;

constexpr PcscNamedCard kNamedCards[] = {
    {n::MifareClassic1K, 2, 3},    // "Mifare 4B", "Mifare 7B"
    {n::MifareClassic4K, 26, 27},  // "Mifare 4B 4KB", "Mifare 7B 4KB"
    {n::MifarePlusSl1_2K, 4, 5},   // "Mifare Plus 4B 2KB", "Mifare Plus 7B 2KB"
    {n::MifarePlusSl2_2K, 4, 5},   // the same chips in security level 2
    {n::MifarePlusSl1_4K, 30, 31}, // "Mifare Plus 4B 4KB", "Mifare Plus 7B 4KB"
    {n::MifarePlusSl2_4K, 30, 31}, // the same chips in security level 2
    {n::MifareMini, 28, 0},        // "Mifare Mini 4B"
    {n::MifareUltralight, 0, 6},   // "Mifare Ultralight 7B 48B"
    {n::MifareUltralightC, 0, 7},  // "Mifare Ultralight C 7B 144B"
};

// Any other card, and a named card without a chip of its UID's length: "Mifare 4B", "Mifare 7B".
constexpr PcscNamedCard kGenericCard{0, 2, 3};

std::int32_t ChipTypeOfLength(const PcscNamedCard& card, std::size_t uidLength) {
    return uidLength == 4 ? card.uid4ChipType : uidLength == 7 ? card.uid7ChipType : 0;
}

} // namespace

std::span<const PcscNamedCard> PcscNamedCards() {
    return kNamedCards;
}

std::optional<std::int32_t> ChipTypeForPcscCard(std::optional<std::uint16_t> cardName, std::size_t uidLength) {
    if (ChipTypeOfLength(kGenericCard, uidLength) == 0) {
        return std::nullopt;
    }
    for (const PcscNamedCard& card : kNamedCards) {
        if (cardName == card.cardName && ChipTypeOfLength(card, uidLength) != 0) {
            return ChipTypeOfLength(card, uidLength);
        }
    }
    return ChipTypeOfLength(kGenericCard, uidLength);
}

} // namespace codarvine
