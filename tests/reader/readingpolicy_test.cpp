// What becomes of a tag read, for the window's list and codarvine-read alike: the Zorva Reader's repeats dropped, the
// standard --standard forces for PC/SC cards, and the reading's time as the rows give it.
#include "reader/readingpolicy.h"

#include "catalogue.h"

#include <gtest/gtest.h>

namespace codarvine {
namespace {

using test::Catalogue;

TEST(ReadStandard, ForcedOnlyWhereTheUidFits) {
    struct Row {
        int entry;
        std::size_t uidLength;
        std::optional<std::int32_t> chipType;
    };
    const Row rows[] = {
        {3, 4, 26},
        {3, 7, std::nullopt}, // "Mifare 4B 4KB"
        {10, 7, 6},
        {10, 4, std::nullopt}, // "Mifare Ultralight 7B 48B"
        {2, 7, 3},
        {28, 4, 32}, // "Mifare 7B", "Topaz512"
        {0, 4, std::nullopt},
        {29, 7, std::nullopt}, // EM4100 and "8B" hold no UID
        {-1, 4, std::nullopt},
        {43, 4, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "entry " << row.entry << ", " << row.uidLength << " bytes");
        EXPECT_EQ(ForcedChipType(Catalogue(), row.entry, row.uidLength), row.chipType);
    }
}

TEST(ReadRepeats, TheSameCodeFromTheSameReaderWithinTwoSecondsOfTheLastOffer) {
    RepeatFilter filter;
    const std::vector<std::uint8_t> a{1, 2, 3, 4};
    const std::vector<std::uint8_t> b{5, 6, 7, 8};
    EXPECT_FALSE(filter.isRepeat("Zorva Reader", a, 0));
    EXPECT_TRUE(filter.isRepeat("Zorva Reader", a, 500));
    EXPECT_TRUE(filter.isRepeat("Zorva Reader", a, 2400)); // each offer extends the window
    EXPECT_FALSE(filter.isRepeat("Zorva Reader", a, 4400));
    EXPECT_FALSE(filter.isRepeat("Zorva Reader", b, 4500));
    EXPECT_FALSE(filter.isRepeat("Zorva Reader", a, 4600)); // another card in between
    EXPECT_FALSE(filter.isRepeat("Other", a, 4700));
}

// The repeat filter is for the Zorva Reader and the 125 kHz modules only (a PC/SC reader reports a card once, and a
// card laid down again is a new reading); the forced standard is for PC/SC cards only (the Zorva Reader and a module
// name the chip themselves).
TEST(ReadingPolicy, RepeatsOfTheZorvaReaderAndModulesOnlyAndTheForcedStandardForPcscCardsOnly) {
    using V = ReadingPolicy::Verdict;
    const ReadTag zorva{TagSource::ZorvaReader, QStringLiteral("Zorva Reader"), 2, {0x04, 0xA1, 0xB2, 0xC3}};
    const ReadTag pcsc{TagSource::Pcsc, QStringLiteral("ACS ACR122U"), 2, {0x04, 0xA1, 0xB2, 0xC3}};
    const ReadTag pcsc7{TagSource::Pcsc, QStringLiteral("ACS ACR122U"), 3, {0x04, 1, 2, 3, 4, 5, 6}};
    const ReadTag module{TagSource::Serial125kHz, QStringLiteral("125 kHz ttyUSB0"), 1, {0xFF, 0x80, 0, 0, 0, 0, 0, 0}};
    const ReadTag otherModule{TagSource::Serial125kHz, QStringLiteral("125 kHz ttyUSB1"), 1, module.code};
    struct Step {
        const ReadTag* tag;
        std::int64_t atMs;
        V verdict;
        std::int32_t chipType;
    };
    struct Case {
        const char* name;
        std::optional<int> forced;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"no standard forced",
         std::nullopt,
         {{&zorva, 0, V::Take, 2},
          {&zorva, 500, V::Repeat, 2},
          {&pcsc, 600, V::Take, 2},
          {&pcsc, 700, V::Take, 2},
          {&zorva, 800, V::Repeat, 2}, // the PC/SC reports in between do not part the Zorva Reader's
          {&zorva, 2900, V::Take, 2}}},
        {"Mifare 4B 4KB forced",
         3,
         {{&pcsc, 0, V::Take, 26}, {&pcsc7, 10, V::DoesNotFit, 3}, {&zorva, 20, V::Take, 2}}},
        {"a 125 kHz module sending while the tag lies there",
         3,
         {{&module, 0, V::Take, 1},
          {&module, 300, V::Repeat, 1},
          {&module, 2200, V::Repeat, 1}, // each frame extends the window
          {&module, 4300, V::Take, 1},
          {&otherModule, 4400, V::Take, 1},
          {&module, 4500, V::Take, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingPolicy policy(Catalogue(), c.forced);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.atMs);
            const ReadingPolicy::Decision decision = policy.take(*step.tag, step.atMs);
            EXPECT_EQ(decision.verdict, step.verdict);
            if (decision.verdict == V::Take) {
                EXPECT_EQ(decision.chipType, step.chipType);
            }
        }
    }
    ReadingPolicy policy(Catalogue());
    ASSERT_EQ(policy.take(zorva, 0).verdict, V::Take);
    policy.forgetRepeats();
    EXPECT_EQ(policy.take(zorva, 10).verdict, V::Take) << "the list was emptied: the card lying there is new again";
}

TEST(ReadingPolicy, TheRowsTimeIsLocalToTheSecondWithItsOffset) {
    const QDate day(2026, 12, 16);
    const QTime time(10, 11, 12, 345);
    EXPECT_EQ(ReadingPolicy::RowTime(QDateTime(day, time, Qt::OffsetFromUTC, 3600)),
              QStringLiteral("2026-12-16T10:11:12+01:00"));
    EXPECT_EQ(ReadingPolicy::RowTime(QDateTime(day, time, Qt::UTC)), QStringLiteral("2026-12-16T10:11:12Z"));
    EXPECT_EQ(ReadingPolicy::RowTime(QDateTime(day, time, Qt::OffsetFromUTC, -5 * 3600 - 1800)),
              QStringLiteral("2026-12-16T10:11:12-05:30"));
}

} // namespace
} // namespace codarvine
