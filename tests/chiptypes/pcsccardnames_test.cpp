// The chip type that a PC/SC card stands for, from its card name and the length of its UID.
#include "chiptypes/pcsccardnames.h"

#include "chiptypes/chipgroups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace codarvine {
namespace {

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

// A named card's chip types hold a UID of the length they are listed under, so a card is never taken in under a
// standard whose code has another length.
TEST(PcscCard, NamedChipTypesHoldTheirUidLength) {
    for (const PcscNamedCard& card : PcscNamedCards()) {
        SCOPED_TRACE(::testing::Message() << "card name " << card.cardName);
        EXPECT_TRUE(card.uid4ChipType != 0 || card.uid7ChipType != 0);
        if (card.uid4ChipType != 0) {
            EXPECT_EQ(UidByteCount(card.uid4ChipType), 4U);
        }
        if (card.uid7ChipType != 0) {
            EXPECT_EQ(UidByteCount(card.uid7ChipType), 7U);
        }
    }
}

} // namespace
} // namespace codarvine
