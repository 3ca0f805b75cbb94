// The card names that a PC/SC reader gives contactless storage cards, and the chip type each stands for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace codarvine {

// The two-byte card name of a contactless storage card, registered for PC/SC readers.
namespace pcsccardname {
enum : std::uint16_t {
    MifareClassic1K = 0x0001,
    MifareClassic4K = 0x0002,
    MifareUltralight = 0x0003,
    MifareMini = 0x0026,
    MifarePlusSl1_2K = 0x0036,
    MifarePlusSl1_4K = 0x0037,
    MifarePlusSl2_2K = 0x0038,
    MifarePlusSl2_4K = 0x0039,
    MifareUltralightC = 0x003A,
};
} // namespace pcsccardname

// A card name and the chip types it stands for with a 4-byte and with a 7-byte UID; 0 where no such chip is known.
struct PcscNamedCard {
    std::uint16_t cardName;
    std::int32_t uid4ChipType;
    std::int32_t uid7ChipType;
};

// Every card name that has chip types of its own.
std::span<const PcscNamedCard> PcscNamedCards();

// The chip type of the catalogue entry for a card with this card name and UID length: the named chip with that
// UID length, else the generic entry of the length ("Mifare 4B", "Mifare 7B"). Nothing for a length no entry holds
// (anything but 4 or 7 bytes, such as a 10-byte UID).
std::optional<std::int32_t> ChipTypeForPcscCard(std::optional<std::uint16_t> cardName, std::size_t uidLength);

} // namespace codarvine
