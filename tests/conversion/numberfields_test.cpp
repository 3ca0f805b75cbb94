// Decimal and Wiegand fields: the digits they show for a value and the value they read back, with the limits of
// each field's hexadecimal digits.
#include "conversion/codeformats.h"
#include "conversion/digittables.h"

#include "windowfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace codarvine {
namespace {

// Checks both directions of number text, first apart and then against each other:
// LastDecimalDigits and WriteTwentyDigits turn a value into zero-padded digits, while
// ParseDecimalField, ParseWiegand and ReadHexRun turn text into an optional value, empty on
// failure. Tables of literal cases fix the limits and the failures, and a seeded round trip over
// the decimal entries of AllFields ties writer and reader together. No field model is involved, so
// the tests share no state beyond this constant.
constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

// ---- Reading decimal and Wiegand fields ---------------------------------------------------------------------------

TEST(LastDecimalDigits, KeepsExactlyTheLastDigits) {
    struct Row {
        std::uint64_t value;
        int digits;
        const char* text;
    };
    // A value with too many digits loses its leading ones and a short one gains zeros: 35805991424
    // has eleven digits, so ten of them leave 5805991424, while 305419896 becomes 0305419896.
    const Row rows[] = {
        {0, 8, "00000000"},
        {305419896, 10, "0305419896"},
        {305419896, 8, "05419896"},
        {35805991424, 10, "5805991424"},
        {1099511627775, 7, "1627775"},
        {kMax64, 20, "18446744073709551615"},
        {kMax64, 5, "51615"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.value << " in " << row.digits << " digits");
        EXPECT_EQ(LastDecimalDigits(row.value, row.digits), row.text);
    }
}

// All twenty places, on each side of the places where the leading runs of eight stop being zeros.
TEST(WriteTwentyDigits, WritesEveryPlaceWithLeadingZeros) {
    struct Row {
        std::uint64_t value;
        const char* text;
    };
    const Row rows[] = {
        {0, "00000000000000000000"},
        {16777215, "00000000000016777215"},
        {99999999, "00000000000099999999"},
        {100000000, "00000000000100000000"},
        {4294967295, "00000000004294967295"},
        {1099511627775, "00000001099511627775"},
        {9999999999999999, "00009999999999999999"},
        {10000000000000000, "00010000000000000000"},
        {1234567890123456789, "01234567890123456789"},
        {kMax64, "18446744073709551615"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.value);
        // The writer gets a bare pointer, so the twenty characters must exist beforehand; the
        // question marks make any place it skips show up in the comparison.
        std::string text(20, '?');
        WriteTwentyDigits(text.data(), row.value);
        EXPECT_EQ(text, row.text);
    }
}

TEST(ParseDecimalField, LimitsANumberToTheFieldsHexadecimalDigits) {
    struct Row {
        FieldId field;
        const char* text;
        std::optional<std::uint64_t> value;
    };
    // A number above the field's range is clamped, not cut to its low bits: six hexadecimal digits
    // end at 16777215, so 99999999 reads as 16777215, where a mask would give 16113919.
    const Row rows[] = {
        {FieldId::Edit6H8D, "99999999", 16777215},
        {FieldId::Edit6H8DR, "99999999", 16777215},
        {FieldId::Edit6H8D, "16777215", 16777215},
        {FieldId::Edit6H8D, "00000001", 1},
        {FieldId::Edit8H10D, "4294967296", 4294967295},
        {FieldId::Edit8H10DR, "9999999999", 4294967295},
        // Nine hexadecimal digits hold more than ten decimal ones: nothing to limit.
        {FieldId::Edit9H10D, "9999999999", 9999999999},
        {FieldId::Edit10H13D, "9999999999999", 1099511627775},
        {FieldId::Edit12H15DR, "999999999999999", 281474976710655},
        {FieldId::Edit14H17D, "99999999999999999", 72057594037927935},
        {FieldId::Edit14H17D, "72057594037927936", 72057594037927935},
        {FieldId::Edit16H20D, "9999999999999999999", 0x8AC7230489E7FFFF},
        {FieldId::Edit16H20D, "18446744073709551615", kMax64},
        // The widest box holds 20 digits, more than 64 bits can: anything above reads as the largest value.
        {FieldId::Edit16H20D, "18446744073709551616", kMax64},
        {FieldId::Edit16H20D, "99999999999999999999", kMax64},
        {FieldId::Edit16H20DR, "99999999999999999999", kMax64},
        {FieldId::Edit16H20D, "00000000000000000001", 1},
        // Failures: the source turns red.
        {FieldId::Edit8H10D, "", std::nullopt},
        {FieldId::Edit8H10D, "12a", std::nullopt},
        {FieldId::Edit8H10D, "x", std::nullopt},
        {FieldId::Edit8H10D, "1 2", std::nullopt},
        {FieldId::Edit8H10D, "-1", std::nullopt},
        {FieldId::Edit8H10D, "+1", std::nullopt},
        // Above 64 bits is a failure outside the 20-digit rule of the widest box.
        {FieldId::Edit14H17D, "18446744073709551616", std::nullopt},
        {FieldId::Edit16H20D, "100000000000000000000", std::nullopt},
        {FieldId::Edit16H20D, "1844674407370955161x", std::nullopt},
        {FieldId::Edit16H20D, "9999999999999999999x", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << NameOf(row.field) << " \"" << row.text << "\"");
        EXPECT_EQ(ParseDecimalField(row.field, row.text), row.value);
    }
}

TEST(ParseDecimalField, NumberWrittenIntoADecimalFieldReadsBack) {
    // The fixed seed repeats the same values on each run with the same standard library, so a
    // failing number can be reproduced.
    std::mt19937_64 rng(1020);
    for (const FieldInfo& info : AllFields()) {
        if (info.kind != FieldKind::Decimal) {
            continue;
        }
        // Shifting a 64-bit value by 4 * 16 = 64 is undefined, so sixteen digits take kMax64
        // directly; ten digits give 2^40 - 1 = 1099511627775.
        const std::uint64_t largest = info.hexDigits >= 16 ? kMax64 : (std::uint64_t{1} << (4 * info.hexDigits)) - 1;
        std::uint64_t shown = kMax64; // largest number of decimalDigits digits
        // Ten to the twentieth does not fit in 64 bits, so the power is built for at most nineteen
        // digits and a twenty-digit field keeps kMax64.
        if (info.decimalDigits < 20) {
            shown = 1;
            for (int i = 0; i < info.decimalDigits; ++i) {
                shown *= 10;
            }
            shown -= 1;
        }
        // The round trip holds only below both limits: above largest the reader clamps, above
        // shown the writer drops leading digits. Eight hexadecimal digits stop at 4294967295,
        // although ten decimal ones reach 9999999999.
        const std::uint64_t top = std::min(largest, shown);
        std::uniform_int_distribution<std::uint64_t> pick(0, top);
        // The two lowest values and the top are always tried, since random picks would seldom hit
        // the ends.
        std::vector<std::uint64_t> values = {0, 1, top};
        for (int i = 0; i < 50; ++i) {
            values.push_back(pick(rng));
        }
        for (std::uint64_t value : values) {
            SCOPED_TRACE(::testing::Message() << info.componentName << " " << value);
            const std::string text = LastDecimalDigits(value, info.decimalDigits);
            ASSERT_EQ(text.size(), static_cast<std::size_t>(info.decimalDigits));
            ASSERT_EQ(ParseDecimalField(info.id, text), value);
        }
    }
}

TEST(ParseWiegand, SplitsFacilityAndCard) {
    struct Row {
        const char* text;
        int maxLength;
        std::optional<std::uint64_t> value;
    };
    // The value is facility * 65536 + card, so 123,45678 gives 8060928 + 45678 = 0x7BB26E. Without
    // a comma the last five digits are the card: 123456 splits into 1 and 23456. Each part is
    // clamped on its own, and the length selects the facility's limit, so 300 becomes 255 at
    // length 9 but stays 300 at 11.
    const Row rows[] = {
        {"123,45678", 9, 0x7BB26E},
        {"12345678", 9, 0x7BB26E},
        {"123456", 11, 1 * 65536 + 23456},
        {"1234", 9, 1234},
        {"123,", 9, 123 * 65536},
        {",", 9, 0},
        {",", 11, 0},
        // An empty box holds no number; a lone comma is facility 0, card 0.
        {"", 9, std::nullopt},
        {"", 11, std::nullopt},
        // Limits: 24-bit facility 255, 32-bit facility 65535, card 65535.
        {"999,99999", 9, 0xFFFFFF},
        {"70000,70000", 11, 0xFFFFFFFF},
        {"300,1", 9, 255 * 65536 + 1},
        {"300,1", 11, 300 * 65536 + 1},
        {"1,99999", 11, 65536 + 65535},
        {"1234567890", 11, 12345 * 65536 + 65535},
        // Failures.
        {"12a,5", 9, std::nullopt},
        {"1,2,3", 11, std::nullopt},
        {"-5", 9, std::nullopt},
        {"1,x", 9, std::nullopt},
        {"99999999999999999999999,1", 11, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "\"" << row.text << "\" in a field of " << row.maxLength);
        EXPECT_EQ(ParseWiegand(row.text, row.maxLength), row.value);
    }
}

TEST(ReadHexRun, ReadsHexadecimalDigitsOnly) {
    struct Row {
        const char* run;
        std::optional<std::uint64_t> value;
    };
    // Sixteen digits fill 64 bits exactly, so a seventeenth fails the run instead of being
    // clamped. The placeholder x fails it too, and an empty run is a failure, not zero.
    const Row rows[] = {
        {"1a", 0x1A},         {"BC614E", 0xBC614E}, {"FFFFFFFFFFFFFFFF", kMax64},
        {"", std::nullopt},   {"x", std::nullopt},  {"12x4", std::nullopt},
        {"G1", std::nullopt}, {" 1", std::nullopt}, {"10000000000000000", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.run);
        EXPECT_EQ(ReadHexRun(row.run), row.value);
    }
}

} // namespace
} // namespace codarvine
