// What a card on a PC/SC contactless reader is, from what the reader tells of it: the card name that a storage
// card's ATR carries and the UID that the "Get Data" command returns; the chip type that both stand for is
// ChipTypeForPcscCard's.
#pragma once

#include "chiptypes/pcsccardnames.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace codarvine {

// The reader's own command for the card's UID: CLA FF, INS CA, P1 00 (UID), P2 00, Le 00 (all of it).
inline const std::vector<std::uint8_t> kGetUidCommand{0xFF, 0xCA, 0x00, 0x00, 0x00};

// The card name in a storage card's ATR (historical bytes 80 4F 0C A0 00 00 03 06 SS NN NN 00 00 00 00), or nothing
// for any other ATR (ISO 14443-4 cards, contact cards, a malformed ATR).
std::optional<std::uint16_t> PcscCardNameFromAtr(const std::vector<std::uint8_t>& atr);

// The UID of a successful answer to kGetUidCommand (data followed by 90 00), or nothing for an error status or
// an answer without data.
std::optional<std::vector<std::uint8_t>> UidFromGetDataAnswer(const std::vector<std::uint8_t>& answer);

} // namespace codarvine
