#include "conversion/chipcatalogue.h"

namespace codarvine {

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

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
    return {
    {{1}, "Unique 125 kHz (EM4100)",
      "Technologia: Zbliżeniowy 125kHz" "\r\n"
      "Rozmiar kodu: 8B" "\r\n"
      "Rozmiar pamieci użytkownika: -"},
    {{2}, "Mifare 4B",
      "Symbol: MF1S503x" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 4B" "\r\n"
      "Rozmiar pamieci użytkownika: 1KB"},
    {{3}, "Mifare 7B",
      "Symbol: MF1S500x" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 1KB"},
    {{26}, "Mifare 4B 4KB",
      "Symbol: MF1S703x" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 4B" "\r\n"
      "Rozmiar pamieci użytkownika: 4KB"},
    {{27}, "Mifare 7B 4KB",
      "Symbol: MF1S700x" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 4KB"},
    {{28}, "Mifare Mini 4B",
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 4B" "\r\n"
      "Rozmiar pamieci użytkownika: -"},
    {{4}, "Mifare Plus 4B 2KB",
      "Symbol: MF1(S)PLUS603x, MF1P(H)2131x" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 4B" "\r\n"
      "Rozmiar pamieci użytkownika: 2KB"},
    {{5}, "Mifare Plus 7B 2KB",
      "Symbol: MF1(S)PLUS600x, MF1P(H)2101x" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 2KB"},
    {{30}, "Mifare Plus 4B 4KB",
      "Symbol: MF1(S)PLUS803x, MF1P(H)4131x" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 4B" "\r\n"
      "Rozmiar pamieci użytkownika: 4KB"},
    {{31}, "Mifare Plus 7B 4KB",
      "Symbol: MF1(S)PLUS800x, MF1P(H)4101x" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 4KB"},
    {{6}, "Mifare Ultralight 7B 48B",
      "Symbol: MF0xxU1x" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 48B"},
    {{7}, "Mifare Ultralight C 7B 144B",
      "Symbol: MF0xxU2x" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 144B"},
    {{50, 51}, "Mifare Ultralight Nano 7B 40B",
      "Symbol: MF0UN(H)00" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 40B"},
    {{52, 53}, "Mifare Ultralight Ev1 7B 48B",
      "Symbol: MF0UL(H)11" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 48B"},
    {{54, 55}, "Mifare Ultralight Ev1 7B 128B",
      "Symbol: MF0UL(H)21" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 128B"},
    {{8}, "Mifare DESFire 7B 2/4/8KB",
      "Symbol: MF3ICDx" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 2/4/8KB"},
    {{9}, "NTAG 7B",
      "Symbol: NTAGx" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: -"},
    {{33}, "NTAG203 7B 144B",
      "Symbol: MF0ICU1701" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 144B"},
    {{34}, "NTAG210 7B 48B",
      "Symbol: NT2L1011" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 48B"},
    {{35}, "NTAG212 7B 128B",
      "Symbol: NT2L1211" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 128B"},
    {{36, 37, 38}, "NTAG213 7B 144B",
      "Symbol: NT2H1311[G,F,TT]" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 144B"},
    {{39}, "NTAG215 7B 504B",
      "Symbol: NT2H1511G" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 504B"},
    {{40, 41}, "NTAG216 7B 888B",
      "Symbol: NT2H1611[G,F]" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 888B"},
    {{42, 43}, "NTAG210mikro 7B 48B",
      "Symbol: NT2[L,H]1001" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 48B"},
    {{44}, "NTAG I2C 7B 888B",
      "Symbol: NT3H1101" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 888B"},
    {{45}, "NTAG I2C 7B 1904B",
      "Symbol: NT3H1201" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 1904B"},
    {{46}, "NTAG I2C Plus 7B 888B",
      "Symbol: NT3H2111" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 888B"},
    {{47}, "NTAG I2C Plus 7B 1912B",
      "Symbol: NT3H2211" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 7B" "\r\n"
      "Rozmiar pamieci użytkownika: 1912B"},
    {{32}, "Topaz512",
      "Symbol: BCM20203T512" "\r\n"
      "Technologia: Zbliżeniowy 13,56MHz" "\r\n"
      "Rozmiar kodu: 4B" "\r\n"
      "Rozmiar pamieci użytkownika: 480B"},
    {{10}, "8B",
      "Rozmiar kodu: 8B"},
    {{11}, "SGwin",
      "Rozmiar kodu: 8B"},
    {{12}, "Dallas 8B",
      "Technologia: Dotykowy" "\r\n"
      "Rozmiar kodu: 8B"},
    {{13}, "Dallas 8B",
      "Symbol: DS1990, DS2401" "\r\n"
      "Technologia: Dotykowy" "\r\n"
      "Rozmiar kodu: 8B" "\r\n"
      "Rozmiar pamieci użytkownika: -"},
    {{14}, "Dallas 8B 64B",
      "Symbol: DS1991" "\r\n"
      "Technologia: Dotykowy" "\r\n"
      "Rozmiar kodu: 8B" "\r\n"
      "Rozmiar pamieci użytkownika: 64B"},
    {{15, 24}, "Dallas 8B 128B",
      "Symbol: DS1992, DS2431" "\r\n"
      "Technologia: Dotykowy" "\r\n"
      "Rozmiar kodu: 8B" "\r\n"
      "Rozmiar pamieci użytkownika: 128B"},
    {{16, 25}, "Dallas 8B 512B",
      "Symbol: DS1993, DS2433" "\r\n"
      "Technologia: Dotykowy" "\r\n"
      "Rozmiar kodu: 8B" "\r\n"
      "Rozmiar pamieci użytkownika: 512B"},
    {{17}, "Dallas 8B 512B RTC",
      "Symbol: DS1994" "\r\n"
      "Technologia: Dotykowy" "\r\n"
      "Rozmiar kodu: 8B" "\r\n"
      "Rozmiar pamieci użytkownika: 512B" "\r\n"
      "Posiada wbudowany zegar RTC"},
    {{18}, "Dallas 8B 2KB",
      "Symbol: DS1995" "\r\n"
      "Technologia: Dotykowy" "\r\n"
      "Rozmiar kodu: 8B" "\r\n"
      "Rozmiar pamieci użytkownika: 2KB"},
    {{19}, "Dallas 8B 8KB",
      "Symbol: DS1996" "\r\n"
      "Technologia: Dotykowy" "\r\n"
      "Rozmiar kodu: 8B" "\r\n"
      "Rozmiar pamieci użytkownika: 8KB"},
    {{20}, "Dallas 8B 128B(OTP)",
      "Symbol: DS1982" "\r\n"
      "Technologia: Dotykowy" "\r\n"
      "Rozmiar kodu: 8B" "\r\n"
      "Rozmiar pamieci użytkownika: 128B(OTP)"},
    {{21}, "Dallas 8B 2K(OTP)",
      "Symbol: DS1985" "\r\n"
      "Technologia: Dotykowy" "\r\n"
      "Rozmiar kodu: 8B" "\r\n"
      "Rozmiar pamieci użytkownika: 2K(OTP)"},
    {{22}, "Dallas 8B 8k(OTP)",
      "Symbol: DS1986" "\r\n"
      "Technologia: Dotykowy" "\r\n"
      "Rozmiar kodu: 8B" "\r\n"
      "Rozmiar pamieci użytkownika: 8K(OTP)"},
    {{23}, "Dallas 8B 2B TEMP",
      "Symbol: DS1920" "\r\n"
      "Technologia: Dotykowy" "\r\n"
      "Rozmiar kodu: 8B" "\r\n"
      "Rozmiar pamieci użytkownika: 2B" "\r\n"
      "Posiada wbudowany termometr"},
    };
}
// clang-format on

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

int FindEntryByName(const ChipCatalogue& catalogue, std::string_view name) {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (SameIgnoringCase(catalogue[i].Name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace codarvine
