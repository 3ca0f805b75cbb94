// The chip standards the program knows, in the order of the standard list, with the reader's chip type numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

struct tPozycjaKarta {
    std::vector<std::int32_t> ChipTypes; // the first is applied when the entry is chosen
    std::string Name;
    std::string Description; // lines joined by CR LF
};

using ChipCatalogue = std::vector<tPozycjaKarta>;

ChipCatalogue BuildChipCatalogue();

// The position of the entry whose chip type numbers include `chipType`, or -1.
int FindEntryByChipType(const ChipCatalogue& catalogue, std::int32_t chipType);

// The position of the first entry with this name, ASCII case ignored, or -1.
int FindEntryByName(const ChipCatalogue& catalogue, std::string_view name);

} // namespace codarvine
