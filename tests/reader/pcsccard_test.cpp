// What a PC/SC reader's card is: the card name in a storage card's ATR and the UID in the answer to Get Data.
#include "reader/pcsccard.h"

#include "hexbytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using codarvine::PcscCardNameFromAtr;
using codarvine::UidFromGetDataAnswer;
using codarvine::test::Hex;

TEST(PcscCard, CardNameFromAtr) {
    struct Row {
        const char* what;
        const char* atr;
        // Empty when the ATR names no storage card, which keeps that case apart from a card name
        // of 0.
        std::optional<std::uint16_t> name;
    };
    // In the first row 8F announces TD1 and 15 historical bytes; TD1 is 80 and leads to TD2, 01,
    // which ends the chain. The historical bytes start at 80 4F 0C, then come the five RID bytes,
    // the standard 03 and the name 00 01, high byte first. With 9F a TA1 stands before TD1 and
    // moves it all by one byte, so fixed offsets would fail.
    const Row rows[] = {
        {"Mifare Classic 1K", "3B 8F 80 01 80 4F 0C A0 00 00 03 06 03 00 01 00 00 00 00 6A", 0x0001},
        {"Mifare Classic 4K", "3B 8F 80 01 80 4F 0C A0 00 00 03 06 03 00 02 00 00 00 00 69", 0x0002},
        {"Mifare Ultralight", "3B 8F 80 01 80 4F 0C A0 00 00 03 06 03 00 03 00 00 00 00 68", 0x0003},
        {"Mifare Mini", "3B 8F 80 01 80 4F 0C A0 00 00 03 06 03 00 26 00 00 00 00 4D", 0x0026},
        {"without TCK", "3B 8F 80 01 80 4F 0C A0 00 00 03 06 03 00 01 00 00 00 00", 0x0001},
        {"TA1 before TD1", "3B 9F 96 80 01 80 4F 0C A0 00 00 03 06 03 00 02 00 00 00 00 FF", 0x0002},
        {"ISO 14443-4 (DESFire)", "3B 81 80 01 80 80", std::nullopt},
        {"another provider's RID", "3B 8F 80 01 80 4F 0C A0 00 00 03 07 03 00 01 00 00 00 00 6B", std::nullopt},
        {"contact card", "3B 6E 00 00 80 31 80 66 B0 84 0C 01 6E 01 83 00 90 00", std::nullopt},
        {"historical bytes cut short", "3B 8F 80 01 80 4F 0C A0 00 00 03 06 03 00", std::nullopt},
        {"TD chain running off the end", "3B 80 80", std::nullopt},
        {"not an ATR", "12 34", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PcscCardNameFromAtr(Hex(row.atr)), row.name);
    }
}

TEST(PcscCard, UidFromGetDataAnswer) {
    // The last two bytes are the status; 90 00 is cut off and the rest is the UID, here 4 and then
    // 7 bytes.
    EXPECT_EQ(UidFromGetDataAnswer(Hex("04 A1 B2 C3 90 00")), Hex("04 A1 B2 C3"));
    EXPECT_EQ(UidFromGetDataAnswer(Hex("04 11 22 33 44 55 66 90 00")), Hex("04 11 22 33 44 55 66"));
    EXPECT_EQ(UidFromGetDataAnswer(Hex("6A 81")), std::nullopt);             // function not supported
    EXPECT_EQ(UidFromGetDataAnswer(Hex("04 A1 B2 C3 63 00")), std::nullopt); // data with a warning
    // No UID at all, rather than an empty one that a caller could take for a card.
    EXPECT_EQ(UidFromGetDataAnswer(Hex("90 00")), std::nullopt);             // success without a UID
    // Shorter than the status itself, so there are no last two bytes to look at.
    EXPECT_EQ(UidFromGetDataAnswer(Hex("")), std::nullopt);
}

} // namespace
