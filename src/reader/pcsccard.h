// What a card on a PC/SC contactless reader is, from what the reader tells of it: the card name that a storage
// card's ATR carries, the UID that the "Get Data" command returns, and the chip type of the catalogue entry that
// matches both.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace codarvine {

// The reader's own command for the card's UID: CLA FF, INS CA, P1 00 (UID), P2 00, Le 00 (all of it).
inline const std::vector<std::uint8_t> kGetUidCommand{0xFF, 0xCA, 0x00, 0x00, 0x00};

// The two-byte card name of a contactless storage card, registered for PC/SC readers.
namespace pcsccardname {
inline constexpr std::uint16_t MifareClassic1K = 0x0001;
inline constexpr std::uint16_t MifareClassic4K = 0x0002;
inline constexpr std::uint16_t MifareUltralight = 0x0003;
inline constexpr std::uint16_t MifareMini = 0x0026;
inline constexpr std::uint16_t MifarePlusSl1_2K = 0x0036;
inline constexpr std::uint16_t MifarePlusSl1_4K = 0x0037;
inline constexpr std::uint16_t MifarePlusSl2_2K = 0x0038;
inline constexpr std::uint16_t MifarePlusSl2_4K = 0x0039;
inline constexpr std::uint16_t MifareUltralightC = 0x003A;
} // namespace pcsccardname

// The card name in a storage card's ATR (historical bytes 80 4F 0C A0 00 00 03 06 SS NN NN 00 00 00 00), or nothing
// for any other ATR (ISO 14443-4 cards, contact cards, a malformed ATR).
std::optional<std::uint16_t> PcscCardNameFromAtr(const std::vector<std::uint8_t>& atr);

// The UID of a successful answer to kGetUidCommand (data followed by 90 00), or nothing for an error status or
// an answer without data.
std::optional<std::vector<std::uint8_t>> UidFromGetDataAnswer(const std::vector<std::uint8_t>& answer);

// The chip type of the catalogue entry for a card with this card name and UID length: the named chip with that
// UID length, else the generic entry of the length ("Mifare 4B", "Mifare 7B"). Nothing for a length no entry holds
// (anything but 4 or 7 bytes, such as a 10-byte UID).
std::optional<std::int32_t> ChipTypeForPcscCard(std::optional<std::uint16_t> cardName, std::size_t uidLength);

} // namespace codarvine
