/*
 * Holds the fixed table of known chips, looks entries up in it and turns an entry's description
 * into the Polish hint. Both searches walk the table from the front and answer with a position, so
 * the order of the rows decides which entry wins and what a position means. DescriptionLines
 * chooses the parts worth showing, and DescriptionText joins those same lines into one text, so a
 * new part of the hint is added in DescriptionLines alone. A position belongs to the catalogue it
 * was found in and is -1 when nothing matches, which a caller must test before indexing.
 */
#include "conversion/chipcatalogue.h"

namespace codarvine {

namespace {

// Moves A to Z only and ignores the locale, so the bytes of a letter outside ASCII pass through
// unchanged: 'M' (77) becomes 77 - 65 + 97 = 109, 'm', while a byte of "ż" stays as it is.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The lengths are compared first: this keeps b[i] inside its text in the loop below, and it means
// that a mere beginning of a name does not match.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// clang-format off
ChipCatalogue BuildChipCatalogue() {
    using T = ChipTechnology;
    using F = ChipFeature;
    // The rows stand in list order, not in the order of their numbers: chip type 4 is at position
    // 6, behind 26, 27 and 28. A number must therefore be looked up with FindEntryByChipType and
    // not used as an index. Each number stands in one row only; a second row with the same number
    // would not be reached by that search. Names may repeat, as "Dallas 8B" does for chip types 12
    // and 13. A row moved or put in between shifts the positions of those after it.
    return {
        {{1}, "Unique 125 kHz (EM4100)", {"", T::Proximity125kHz, "8B", "-", F::None}},
        {{2}, "Mifare 4B", {"MF1S503x", T::Proximity13MHz, "4B", "1KB", F::None}},
        {{3}, "Mifare 7B", {"MF1S500x", T::Proximity13MHz, "7B", "1KB", F::None}},
        {{26}, "Mifare 4B 4KB", {"MF1S703x", T::Proximity13MHz, "4B", "4KB", F::None}},
        {{27}, "Mifare 7B 4KB", {"MF1S700x", T::Proximity13MHz, "7B", "4KB", F::None}},
        {{28}, "Mifare Mini 4B", {"", T::Proximity13MHz, "4B", "-", F::None}},
        {{4}, "Mifare Plus 4B 2KB", {"MF1(S)PLUS603x, MF1P(H)2131x", T::Proximity13MHz, "4B", "2KB", F::None}},
        {{5}, "Mifare Plus 7B 2KB", {"MF1(S)PLUS600x, MF1P(H)2101x", T::Proximity13MHz, "7B", "2KB", F::None}},
        {{30}, "Mifare Plus 4B 4KB", {"MF1(S)PLUS803x, MF1P(H)4131x", T::Proximity13MHz, "4B", "4KB", F::None}},
        {{31}, "Mifare Plus 7B 4KB", {"MF1(S)PLUS800x, MF1P(H)4101x", T::Proximity13MHz, "7B", "4KB", F::None}},
        {{6}, "Mifare Ultralight 7B 48B", {"MF0xxU1x", T::Proximity13MHz, "7B", "48B", F::None}},
        {{7}, "Mifare Ultralight C 7B 144B", {"MF0xxU2x", T::Proximity13MHz, "7B", "144B", F::None}},
        {{50, 51}, "Mifare Ultralight Nano 7B 40B", {"MF0UN(H)00", T::Proximity13MHz, "7B", "40B", F::None}},
        {{52, 53}, "Mifare Ultralight Ev1 7B 48B", {"MF0UL(H)11", T::Proximity13MHz, "7B", "48B", F::None}},
        {{54, 55}, "Mifare Ultralight Ev1 7B 128B", {"MF0UL(H)21", T::Proximity13MHz, "7B", "128B", F::None}},
        {{8}, "Mifare DESFire 7B 2/4/8KB", {"MF3ICDx", T::Proximity13MHz, "7B", "2/4/8KB", F::None}},
        {{9}, "NTAG 7B", {"NTAGx", T::Proximity13MHz, "7B", "-", F::None}},
        {{33}, "NTAG203 7B 144B", {"MF0ICU1701", T::Proximity13MHz, "7B", "144B", F::None}},
        {{34}, "NTAG210 7B 48B", {"NT2L1011", T::Proximity13MHz, "7B", "48B", F::None}},
        {{35}, "NTAG212 7B 128B", {"NT2L1211", T::Proximity13MHz, "7B", "128B", F::None}},
        {{36, 37, 38}, "NTAG213 7B 144B", {"NT2H1311[G,F,TT]", T::Proximity13MHz, "7B", "144B", F::None}},
        {{39}, "NTAG215 7B 504B", {"NT2H1511G", T::Proximity13MHz, "7B", "504B", F::None}},
        {{40, 41}, "NTAG216 7B 888B", {"NT2H1611[G,F]", T::Proximity13MHz, "7B", "888B", F::None}},
        {{42, 43}, "NTAG210mikro 7B 48B", {"NT2[L,H]1001", T::Proximity13MHz, "7B", "48B", F::None}},
        {{44}, "NTAG I2C 7B 888B", {"NT3H1101", T::Proximity13MHz, "7B", "888B", F::None}},
        {{45}, "NTAG I2C 7B 1904B", {"NT3H1201", T::Proximity13MHz, "7B", "1904B", F::None}},
        {{46}, "NTAG I2C Plus 7B 888B", {"NT3H2111", T::Proximity13MHz, "7B", "888B", F::None}},
        {{47}, "NTAG I2C Plus 7B 1912B", {"NT3H2211", T::Proximity13MHz, "7B", "1912B", F::None}},
        {{32}, "Topaz512", {"BCM20203T512", T::Proximity13MHz, "4B", "480B", F::None}},
        {{10}, "8B", {"", T::None, "8B", "", F::None}},
        {{11}, "SGwin", {"", T::None, "8B", "", F::None}},
        {{12}, "Dallas 8B", {"", T::Touch, "8B", "", F::None}},
        {{13}, "Dallas 8B", {"DS1990, DS2401", T::Touch, "8B", "-", F::None}},
        {{14}, "Dallas 8B 64B", {"DS1991", T::Touch, "8B", "64B", F::None}},
        {{15, 24}, "Dallas 8B 128B", {"DS1992, DS2431", T::Touch, "8B", "128B", F::None}},
        {{16, 25}, "Dallas 8B 512B", {"DS1993, DS2433", T::Touch, "8B", "512B", F::None}},
        {{17}, "Dallas 8B 512B RTC", {"DS1994", T::Touch, "8B", "512B", F::Clock}},
        {{18}, "Dallas 8B 2KB", {"DS1995", T::Touch, "8B", "2KB", F::None}},
        {{19}, "Dallas 8B 8KB", {"DS1996", T::Touch, "8B", "8KB", F::None}},
        {{20}, "Dallas 8B 128B(OTP)", {"DS1982", T::Touch, "8B", "128B(OTP)", F::None}},
        {{21}, "Dallas 8B 2K(OTP)", {"DS1985", T::Touch, "8B", "2K(OTP)", F::None}},
        {{22}, "Dallas 8B 8k(OTP)", {"DS1986", T::Touch, "8B", "8K(OTP)", F::None}},
        {{23}, "Dallas 8B 2B TEMP", {"DS1920", T::Touch, "8B", "2B", F::Thermometer}},
    };
}
// clang-format on

std::vector<DescriptionLine> DescriptionLines(const ChipDescription& description) {
    // The lines hold views of the description's strings, not copies, so the description must
    // outlive the returned vector and stay unchanged while it is used; a temporary passed in would
    // leave the views dangling.
    std::vector<DescriptionLine> lines;
    if (!description.symbol.empty()) {
        lines.push_back({"Symbol", description.symbol, false});
    }
    // A chip without a known technology gets no line here, so the entry named "8B" ends up with a
    // single line, its code size.
    switch (description.technology) {
    case ChipTechnology::None:
        break;
    case ChipTechnology::Proximity125kHz:
        lines.push_back({"Technologia", "Zbliżeniowy 125kHz", true});
        break;
    case ChipTechnology::Proximity13MHz:
        lines.push_back({"Technologia", "Zbliżeniowy 13,56MHz", true});
        break;
    case ChipTechnology::Touch:
        lines.push_back({"Technologia", "Dotykowy", true});
        break;
    }
    if (!description.codeSize.empty()) {
        lines.push_back({"Rozmiar kodu", description.codeSize, false});
    }
    // Only an empty text is left out. The "-" of a chip without user memory is not empty, so it
    // does get its line, while the entries for chip types 10 to 12 have an empty text and get
    // none.
    if (!description.userMemory.empty()) {
        lines.push_back({"Rozmiar pamieci użytkownika", description.userMemory, false});
    }
    // These lines carry no caption, as the sentence says everything itself; DescriptionText relies
    // on the empty caption to leave out the ": ".
    switch (description.feature) {
    case ChipFeature::None:
        break;
    case ChipFeature::Clock:
        lines.push_back({"", "Posiada wbudowany zegar RTC", true});
        break;
    case ChipFeature::Thermometer:
        lines.push_back({"", "Posiada wbudowany termometr", true});
        break;
    }
    // The fullest case is chip type 17, which gives five lines: symbol DS1994, touch technology,
    // code size 8B, memory 512B and the clock.
    return lines;
}

std::string DescriptionText(const ChipDescription& description) {
    std::string text;
    for (const DescriptionLine& line : DescriptionLines(description)) {
        // The break goes in front of a line, so the text neither starts nor ends with one. An
        // empty text marks the first line reliably because DescriptionLines gives no line with an
        // empty value.
        if (!text.empty()) {
            text.append("\r\n");
        }
        if (!line.caption.empty()) {
            text.append(line.caption).append(": ");
        }
        text.append(line.value);
    }
    return text;
}

// Looks through all the numbers of an entry, not just the first, so 36, 37 and 38 all lead to the
// one NTAG213 entry.
int FindEntryByChipType(const ChipCatalogue& catalogue, std::int32_t chipType) {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        for (std::int32_t t : catalogue[i].ChipTypes) {
            if (t == chipType) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

// With a repeated name the earlier entry wins: "dallas 8b" gives the entry of chip type 12, and
// the one of chip type 13 can be found only by its number.
int FindEntryByName(const ChipCatalogue& catalogue, std::string_view name) {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (SameIgnoringCase(catalogue[i].Name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace codarvine
