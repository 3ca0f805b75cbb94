// The code bytes that a chip of each type carries: as many as the reader's poll reply holds, and the length of the
// UID that a contactless chip's code is.
#include "chiptypes/chipgroups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace codarvine {
namespace {

TEST(CodeByteCount, ChipTypeTable) {
    std::vector<int> expected(70, 0);
    for (int type : {1, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}) {
        expected[static_cast<std::size_t>(type)] = 8;
    }
    for (int type : {2, 4, 26, 28, 30, 32}) {
        expected[static_cast<std::size_t>(type)] = 4;
    }
    for (int type : {3,  5,  6,  7,  8,  9,  27, 31, 33, 34, 35, 36, 37, 38, 39,
                     40, 41, 42, 43, 44, 45, 46, 47, 50, 51, 52, 53, 54, 55}) {
        expected[static_cast<std::size_t>(type)] = 7;
    }
    for (std::uint32_t type = 0; type < expected.size(); ++type) {
        SCOPED_TRACE(::testing::Message() << "chip type " << type);
        EXPECT_EQ(CodeByteCount(type), expected[type]);
    }
    EXPECT_EQ(CodeByteCount(65535), 0);
}

TEST(UidByteCount, OnlyContactlessChipsWithAUid) {
    struct Row {
        std::int32_t chipType;
        std::size_t bytes;
    };
    const Row rows[] = {
        {2, 4}, {28, 4}, {32, 4},                   // 4-byte UIDs
        {3, 7}, {31, 7}, {6, 7},  {47, 7}, {55, 7}, // 7-byte UIDs, with check bytes or without
        {1, 0}, {11, 0}, {10, 0}, {12, 0}, {25, 0}, // EM4100, 8-byte and 1-Wire codes
        {0, 0}, {29, 0}, {48, 0}, {56, 0}, {-1, 0}, // no chip
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "chip type " << row.chipType);
        EXPECT_EQ(UidByteCount(row.chipType), row.bytes);
    }
}

} // namespace
} // namespace codarvine
