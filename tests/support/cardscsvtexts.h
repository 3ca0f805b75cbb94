// cards.csv and codarvine-read's csv rows as the programs write them, spelled out as text here so that the tests
// compare with what users' files hold, not with what the code under test produces: today's header (the raw Wiegand
// frames last), the previous version's (the standard last), the one before (no standard), and the fields and frames
// of a 4-byte UID.
#pragma once

#include <string_view>

namespace codarvine::test {

constexpr std::string_view kCardsHeader =
    "reader,time,Dane,Hex,HexR,6H8D,6H8DR,8H8D,8H8DR,8H10D,8H10DR,9H10D,9H10DR,10H7D,10H7DR,10H13D,10H13DR,12H15D,"
    "12H15DR,14H17D,14H17DR,16H20D,16H20DR,WEG24A,WEG24AR,WEG32A,WEG32AR,standard,W26,W34\r\n";
constexpr std::string_view kCardsStandardHeader =
    "reader,time,Dane,Hex,HexR,6H8D,6H8DR,8H8D,8H8DR,8H10D,8H10DR,9H10D,9H10DR,10H7D,10H7DR,10H13D,10H13DR,12H15D,"
    "12H15DR,14H17D,14H17DR,16H20D,16H20DR,WEG24A,WEG24AR,WEG32A,WEG32AR,standard\r\n";
constexpr std::string_view kCardsOlderHeader =
    "reader,time,Dane,Hex,HexR,6H8D,6H8DR,8H8D,8H8DR,8H10D,8H10DR,9H10D,9H10DR,10H7D,10H7DR,10H13D,10H13DR,12H15D,"
    "12H15DR,14H17D,14H17DR,16H20D,16H20DR,WEG24A,WEG24AR,WEG32A,WEG32AR\r\n";
// 04A1B2C3 (a 4-byte UID: Mifare 4B, Mifare 4B 4KB and others read it alike).
constexpr std::string_view kMifareFields =
    "04A1B2C3xxxxxxxxxxxxxxxxxxxxxxxx,04A1B2C3,C3B2A104,10597059,11706628,77705923,83263748,0077705923,3283263748,"
    "0077705923,3283263748,7705923,3263748,0000077705923,0003283263748,000000077705923,000003283263748,"
    "00000000077705923,00000003283263748,00000000000077705923,00000000003283263748,\"161,45763\",\"178,41220\","
    "\"01185,45763\",\"50098,41220\"";
// Its W26 (the data bits A1B2C3) and W34 (04A1B2C3), worked by hand: both parities 0.
constexpr std::string_view kMifareFrames = "1436586,009436587";

} // namespace codarvine::test
