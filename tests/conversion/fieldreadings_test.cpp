// Which standard gives a row's fields back: the reading found again from the texts alone, and no standard where
// several read alike or none does.
#include "conversion/fieldreadings.h"

#include "conversion/readerintake.h"
#include "windowfixture.h"

#include <string>
#include <vector>

namespace codarvine {
namespace {

class FieldReadingsTest : public WindowTest {
protected:
    // The texts the window shows after the reader gave `code` under `chipType`.
    CardFieldTexts TextsOfReading(std::int32_t chipType, const std::vector<std::uint8_t>& code) {
        FieldModel read = model;
        EXPECT_TRUE(TakeInReaderTag(read, catalogue, chipType, code));
        CardFieldTexts texts;
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            texts[i] = read.fields[i].text;
        }
        return texts;
    }
};

TEST_F(FieldReadingsTest, AReadingIsFoundAgainFromItsTexts) {
    struct Row {
        std::int32_t chipType;
        std::vector<std::uint8_t> code;
        const char* standard; // nullptr: several standards read these texts alike
    };
    const Row rows[] = {
        {1, {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, 0x30}, "Unique 125 kHz (EM4100)"},
        // A UID gives the same fields under every standard of its length, and 1-Wire data under each Dallas entry:
        // the list cannot tell which, and says none rather than a wrong one.
        {2, {0x04, 0xA1, 0xB2, 0xC3}, nullptr},
        {51, {0x04, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, nullptr},
        {13, {0x01, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7, 0x08}, nullptr},
    };
    FieldReadings readings(catalogue);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chipType);
        const CardFieldTexts texts = TextsOfReading(row.chipType, row.code);
        const std::vector<CardReading> found = readings.readingsOf(texts);
        bool readingFound = false;
        for (const CardReading& reading : found) {
            readingFound = readingFound || (reading.chipType == row.chipType && reading.code == row.code);
        }
        EXPECT_TRUE(readingFound);
        const int standard = readings.standardOf(texts);
        if (row.standard == nullptr) {
            EXPECT_EQ(standard, -1);
        } else {
            EXPECT_EQ(standard, FindEntryByName(catalogue, row.standard));
        }
        // Asked again, the remembered answer is the same.
        EXPECT_EQ(readings.standardOf(texts), standard);
    }
}

TEST_F(FieldReadingsTest, TextsNoReadingGivesHaveNoStandard) {
    FieldReadings readings(catalogue);
    CardFieldTexts texts = TextsOfReading(1, {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, 0x30});
    // One digit of a decimal field changed by hand: no reading gives these texts any more.
    std::string& decimal = texts[Index(FieldId::Edit8H10D)];
    ASSERT_FALSE(decimal.empty());
    decimal.back() = decimal.back() == '0' ? '1' : '0';
    EXPECT_TRUE(readings.readingsOf(texts).empty());
    EXPECT_EQ(readings.standardOf(texts), -1);
    EXPECT_EQ(readings.standardOf(CardFieldTexts{}), -1);
}

} // namespace
} // namespace codarvine
