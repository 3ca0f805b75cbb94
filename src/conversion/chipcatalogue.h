// The chip standards the program knows, in the order of the standard list, with the reader's chip type numbers and
// what the list's hint tells of each chip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

// How the chip is read: by radio at one of two frequencies, or by touching the reader (1-Wire).
enum class ChipTechnology { None, Proximity125kHz, Proximity13MHz, Touch };

// What a chip has built in beyond its memory.
enum class ChipFeature { None, Clock, Thermometer };

// A chip's description, part by part in the order the hint shows them; an empty part is not shown.
struct ChipDescription {
    std::string symbol; // the chips' type symbols ("MF1S503x", "DS1990, DS2401")
    ChipTechnology technology = ChipTechnology::None;
    std::string codeSize;   // "8B"
    std::string userMemory; // "1KB", "-" for none
    ChipFeature feature = ChipFeature::None;
};

struct tPozycjaKarta {
    std::vector<std::int32_t> ChipTypes; // the first is applied when the entry is chosen
    std::string Name;
    ChipDescription Description;
};

using ChipCatalogue = std::vector<tPozycjaKarta>;

ChipCatalogue BuildChipCatalogue();

// One line of a description's hint in Polish: "caption: value", or the value alone where the caption is empty (a
// built-in feature). `valueIsWord` tells a word of the language (the technology, the feature) from a chip symbol or a
// size, which read the same in every language.
struct DescriptionLine {
    std::string_view caption;
    std::string_view value;
    bool valueIsWord = false;
};

// The lines of the hint, in the order shown; the views point into `description` and constant text.
std::vector<DescriptionLine> DescriptionLines(const ChipDescription& description);

// The description as the list's hint shows it in Polish: its lines parted by CR LF.
std::string DescriptionText(const ChipDescription& description);

// The position of the entry whose chip type numbers include `chipType`, or -1.
int FindEntryByChipType(const ChipCatalogue& catalogue, std::int32_t chipType);

// The position of the first entry with this name, ASCII case ignored, or -1.
int FindEntryByName(const ChipCatalogue& catalogue, std::string_view name);

} // namespace codarvine
