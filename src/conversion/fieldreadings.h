// Which standard gives a card's fields: the readings (chip type and code bytes) whose intake gives exactly the texts
// a row of read cards keeps. A row written before the standard was kept, or read back without its reading, gets its
// standard and its reading again from here.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace codarvine {

// A reading that gives a card's fields: the standard, the chip type the reader names and the code bytes.
struct CardReading {
    int standardIndex = -1;
    std::int32_t chipType = 0;
    std::vector<std::uint8_t> code;
};

using CardFieldTexts = std::array<std::string, kFieldCount>;

class FieldReadings {
public:
    explicit FieldReadings(const ChipCatalogue& catalogue);

    // Every reading whose intake gives exactly `texts`, in the catalogue's order of chip types; the code bytes are
    // those of the code or the data field (4, 7 or 8 of them).
    std::vector<CardReading> readingsOf(const CardFieldTexts& texts) const;
    // The one standard whose readings give `texts`; -1 when none does or several do (a 4-byte UID reads alike under
    // several standards). Remembered for the next card of the same fields.
    int standardOf(const CardFieldTexts& texts);

private:
    const ChipCatalogue& m_catalogue;
    FieldModel m_fresh;
    std::map<CardFieldTexts, int> m_standardOf;
};

} // namespace codarvine
