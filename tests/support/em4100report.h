// The results report of the worked EM4100 example (code 0012345678 typed into Hex under "Unique 125 kHz (EM4100)"),
// line by line in each of the window's languages: one copy for the tests of the report's format, of saving it and of
// its translation.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace codarvine::testdata {

inline constexpr std::string_view kEm4100Standard = "Unique 125 kHz (EM4100)";

// From "Standard/chip" to the last Wiegand row: what lies between the report's heading and its time of saving.
inline constexpr std::array<std::string_view, 17> kEm4100ReportBodyPolish{
    "Standard/chip: Unique 125 kHz (EM4100)",
    "",
    "   Dane [hex]: FF80032992A63E30",
    "",
    "                  Normalny           Rewersyjny",
    "Kod [hex]:           0012345678           7856341200",
    "     6H8D:             03430008             03412480",
    "     8H8D:             05419896             46253056",
    "    8H10D:           0305419896           1446253056",
    "    9H10D:           0305419896           5805991424",
    "    10H7D:              5419896              2328576",
    "   10H13D:        0000305419896        0516842328576",
    "   12H15D:      000000305419896      000516842328576",
    "   14H17D:    00000000305419896    00000516842328576",
    "   16H20D: 00000000000305419896 00000000516842328576",
    "   WEG24A:            052,22136            052,04608",
    "   WEG32A:          04660,22136          22068,04608",
};

inline constexpr std::array<std::string_view, 17> kEm4100ReportBodyEnglish{
    "Standard/chip: Unique 125 kHz (EM4100)",
    "",
    "   Data [hex]: FF80032992A63E30",
    "",
    "                     Normal             Reversed",
    "Code [hex]:           0012345678           7856341200",
    "      6H8D:             03430008             03412480",
    "      8H8D:             05419896             46253056",
    "     8H10D:           0305419896           1446253056",
    "     9H10D:           0305419896           5805991424",
    "     10H7D:              5419896              2328576",
    "    10H13D:        0000305419896        0516842328576",
    "    12H15D:      000000305419896      000516842328576",
    "    14H17D:    00000000305419896    00000516842328576",
    "    16H20D: 00000000000305419896 00000000516842328576",
    "    WEG24A:            052,22136            052,04608",
    "    WEG32A:          04660,22136          22068,04608",
};

// The report file as saved: its heading with the maker's web host, the body, the time of saving; each line ends in
// CR LF.
inline std::string Em4100ReportFile(std::string_view webHost, const std::array<std::string_view, 17>& body,
                                    std::string_view generated) {
    std::string file = "                   Codarvine RFID\r\n\r\n                   ";
    file.append(webHost).append("\r\n\r\n");
    for (const std::string_view line : body) {
        file.append(line).append("\r\n");
    }
    file.append("\r\n").append(generated).append("\r\n");
    return file;
}

} // namespace codarvine::testdata
