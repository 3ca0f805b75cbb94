// What a PC/SC reader's card is: the card name in a storage card's ATR, the UID in the answer to Get Data, and the
// catalogue entry for both.
#include "pcsccard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using codarvine::ChipTypeForPcscCard;
using codarvine::PcscCardNameFromAtr;
using codarvine::UidFromGetDataAnswer;
using Bytes = std::vector<std::uint8_t>;

Bytes FromHex(const std::string& text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 3) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

TEST(PcscCard, CardNameFromAtr) {
    struct Row {
        const char* what;
        const char* atr;
        std::optional<std::uint16_t> name;
    };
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
        EXPECT_EQ(PcscCardNameFromAtr(FromHex(row.atr)), row.name);
    }
}

TEST(PcscCard, UidFromGetDataAnswer) {
    EXPECT_EQ(UidFromGetDataAnswer(FromHex("04 A1 B2 C3 90 00")), FromHex("04 A1 B2 C3"));
    EXPECT_EQ(UidFromGetDataAnswer(FromHex("04 11 22 33 44 55 66 90 00")), FromHex("04 11 22 33 44 55 66"));
    EXPECT_EQ(UidFromGetDataAnswer(FromHex("6A 81")), std::nullopt);             // function not supported
    EXPECT_EQ(UidFromGetDataAnswer(FromHex("04 A1 B2 C3 63 00")), std::nullopt); // data with a warning
    EXPECT_EQ(UidFromGetDataAnswer(FromHex("90 00")), std::nullopt);             // success without a UID
    EXPECT_EQ(UidFromGetDataAnswer(FromHex("")), std::nullopt);
}

TEST(PcscCard, CatalogueEntryFromCardNameAndUidLength) {
    struct Row {
        std::optional<std::uint16_t> name;
        std::size_t length;
        std::optional<std::int32_t> chipType;
    };
    const Row rows[] = {
        {0x0001, 4, 2},
        {0x0001, 7, 3}, // Mifare 4B / 7B
        {0x0002, 4, 26},
        {0x0002, 7, 27}, // Mifare 4B 4KB / 7B 4KB
        {0x0026, 4, 28},
        {0x0026, 7, 3}, // Mifare Mini 4B; no 7-byte Mini: generic
        {0x0003, 7, 6},
        {0x0003, 4, 2}, // Ultralight 7B 48B; a 4-byte one: generic
        {0x003A, 7, 7}, // Ultralight C
        {0x0036, 4, 4},
        {0x0038, 7, 5}, // Mifare Plus 2KB
        {0x0037, 4, 30},
        {0x0039, 7, 31}, // Mifare Plus 4KB
        {0x0014, 7, 3},  // a named card the catalogue lacks (ICODE SLI)
        {std::nullopt, 4, 2},
        {std::nullopt, 7, 3}, // ISO 14443-4: generic entries
        {std::nullopt, 10, std::nullopt},
        {0x0001, 10, std::nullopt}, // no entry holds a 10-byte UID
        {0x0001, 8, std::nullopt},
        {std::nullopt, 0, std::nullopt},
        {std::nullopt, 5, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "name " << (row.name ? *row.name : -1) << ", " << row.length << " bytes");
        EXPECT_EQ(ChipTypeForPcscCard(row.name, row.length), row.chipType);
    }
}

} // namespace
