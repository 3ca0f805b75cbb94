// The printed forms of a tag code: every digit a user may copy into an access-control system is checked against
// values worked out by hand, and byte reversal is checked by going there and back.
#include "conversion/codeformats.h"

#include "codetexts.h"
#include "conversion/typing.h"
#include "windowfixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace codarvine {
namespace {

// All 64 bits set, to show how many low bits each chip type keeps.
constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

// ---- Every field for one EM4100 tag, typed into EditHex ----------------------------------------------------------

struct FormRow {
    // Only the normal field is named; the one for the reversed bytes is found with Twin, so the
    // two can't be paired wrongly in a row.
    FieldId normal;
    const char* text;
    const char* hint;
    const char* textR;
    const char* hintR;
};

using CodeForms = WindowTest;

TEST_F(CodeForms, Em4100TagShowsEveryFormInBothByteOrders) {
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
    // The typed code is kept at the right end of 32 digits, with unknown ones in front.
    EXPECT_EQ(model.FCodeHex, Xs(22) + "0012345678");
    EXPECT_EQ(model.FCodeHexR, Xs(22) + "7856341200");

    // A field takes hex digits from the right end of the code, shows them in decimal, pads with
    // zeros and keeps the last digits if the number is too long. 12345678h is 305419896: ten
    // places give 0305419896, eight give 05419896. The hint shows the hex digits used, never more
    // than the 10 the code has. A Wiegand form converts its halves separately: 34h is 052 and
    // 5678h is 22136.
    const std::vector<FormRow> rows = {
        {FieldId::EditHex, "0012345678", "", "7856341200", ""},
        {FieldId::Edit6H8D, "03430008", "345678h", "03412480", "341200h"},
        {FieldId::Panel8H8D, "05419896", "12345678h", "46253056", "56341200h"},
        {FieldId::Edit8H10D, "0305419896", "12345678h", "1446253056", "56341200h"},
        // 856341200h is 35805991424: the reversed box keeps the last 10 digits.
        {FieldId::Edit9H10D, "0305419896", "012345678h", "5805991424", "856341200h"},
        {FieldId::Panel10H7D, "5419896", "0012345678h", "2328576", "7856341200h"},
        {FieldId::Edit10H13D, "0000305419896", "0012345678h", "0516842328576", "7856341200h"},
        {FieldId::Edit12H15D, "000000305419896", "0012345678h", "000516842328576", "7856341200h"},
        {FieldId::Edit14H17D, "00000000305419896", "0012345678h", "00000516842328576", "7856341200h"},
        {FieldId::Edit16H20D, "00000000000305419896", "0012345678h", "00000000516842328576", "7856341200h"},
        {FieldId::EditWEG24A, "052,22136", "34h,5678h", "052,04608", "34h,1200h"},
        {FieldId::EditWEG32A, "04660,22136", "1234h,5678h", "22068,04608", "5634h,1200h"},
    };
    for (const FormRow& row : rows) {
        SCOPED_TRACE(NameOf(row.normal));
        const FieldState& normal = model[row.normal];
        const FieldState& reversed = model[Twin(row.normal)];
        EXPECT_EQ(normal.text, row.text);
        EXPECT_EQ(normal.hint, row.hint);
        EXPECT_EQ(reversed.text, row.textR);
        EXPECT_EQ(reversed.hint, row.hintR);
    }
}

// With only 8 digits in the code, the wider fields all show the same number with more zeros in
// front. The hint must stay at 8 digits and not be filled up to the field's width.
TEST_F(CodeForms, CodeShorterThanAFieldShowsTheWholeCodeValue) {
    Choose("Mifare 4B");
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "12345678"));
    const std::vector<std::pair<FieldId, const char*>> rows = {
        {FieldId::Edit9H10D, "0305419896"},
        {FieldId::Edit10H13D, "0000305419896"},
        {FieldId::Edit12H15D, "000000305419896"},
        {FieldId::Edit14H17D, "00000000305419896"},
        {FieldId::Edit16H20D, "00000000000305419896"},
    };
    for (const auto& [field, text] : rows) {
        SCOPED_TRACE(NameOf(field));
        EXPECT_EQ(Text(field), text);
        EXPECT_EQ(model[field].hint, "12345678h");
    }
}

// A 4-byte code with its last three digits unknown: only the forms whose digits are all known show a number, and
// a Wiegand form shows placeholders for the half it cannot derive.
TEST_F(CodeForms, UnknownDigitsEmptyDecimalFieldsAndBlankOutWiegandHalves) {
    Choose("Mifare 4B");
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "12345"));
    // The digits typed stay at the left and the open places are unknown. Reversal then moves whole
    // bytes, 12 34 5x xx to xx 5x 34 12, so the half-known byte keeps its own digit order.
    EXPECT_EQ(Text(FieldId::EditHex), "12345xxx");
    EXPECT_EQ(Text(FieldId::EditHexR), "xx5x3412");

    // Even the shortest form is empty, because its six digits are 345xxx. In the reversed order
    // the last six are 5x3412, which also hold an unknown digit.
    const FieldId decimalForms[] = {FieldId::Edit6H8D,   FieldId::Panel8H8D,  FieldId::Edit8H10D,
                                    FieldId::Edit9H10D,  FieldId::Panel10H7D, FieldId::Edit10H13D,
                                    FieldId::Edit12H15D, FieldId::Edit14H17D, FieldId::Edit16H20D};
    for (FieldId field : decimalForms) {
        SCOPED_TRACE(NameOf(field));
        EXPECT_EQ(Text(field), "");
        EXPECT_EQ(Text(Twin(field)), "");
    }
    // The hint is still written when the number can't be, and shows which digits are unknown.
    EXPECT_EQ(model[FieldId::Edit6H8D].hint, "345xxxh");
    EXPECT_EQ(model[FieldId::Panel8H8D].hint, "12345xxxh");
    EXPECT_EQ(model[FieldId::Edit6H8DR].hint, "5x3412h");

    struct WiegandRow {
        FieldId field;
        const char* text;
        const char* hint;
    };
    // Each half is decided alone. In the normal order 34h is known and gives 052, while 5xxxh
    // gives five placeholders; reversed, 3412h is known and gives 13330 while the half in front is
    // blanked.
    const WiegandRow wiegand[] = {
        {FieldId::EditWEG24A, "052,xxxxx", "34h,5xxxh"},
        {FieldId::EditWEG24AR, "xxx,13330", "5xh,3412h"},
        {FieldId::EditWEG32A, "04660,xxxxx", "1234h,5xxxh"},
        {FieldId::EditWEG32AR, "xxxxx,13330", "xx5xh,3412h"},
    };
    for (const WiegandRow& row : wiegand) {
        SCOPED_TRACE(NameOf(row.field));
        EXPECT_EQ(Text(row.field), row.text);
        EXPECT_EQ(model[row.field].hint, row.hint);
    }
    EXPECT_EQ(Text(FieldId::EditDane), "12345" + Xs(27));
}

// ---- A field's text from a code field's text alone -----------------------------------------------------------------

struct Shown {
    std::string text;
    std::string hint;
};

// Builds a decimal field's text and hint from a code text without a window. That allows codes and
// widths which typing into the fields would not produce.
Shown DecimalShown(std::string_view codeField, int hexDigits, int decimalDigits) {
    Shown out;
    CodeFieldDigits digits = ReadCodeFieldDigits(codeField);
    WriteDecimalFieldText(digits, hexDigits, decimalDigits, out.text, &out.hint);
    return out;
}

// The same for the Wiegand forms, where the kind of the field decides the widths instead of two
// numbers.
Shown WiegandShown(std::string_view codeField, FieldKind kind) {
    Shown out;
    WriteWiegandFieldText(ReadCodeFieldDigits(codeField), kind, out.text, &out.hint);
    return out;
}

TEST(FieldTexts, UnknownOrMissingDigitsGiveNoNumber) {
    struct Row {
        const char* codeField;
        FieldKind kind;
        const char* text;
        const char* hint;
    };
    // Digits are counted from the right end: of "570x173Bx4" the 24-bit form takes 173Bx4, so the
    // unknown digit further left has no effect, and 17h gives 023. The x in front of 12345678 is
    // passed over in the same way. One unknown digit is enough to blank its half, but the other
    // half stays.
    const Row rows[] = {
        // All Wiegand digits unknown: empty, never a field of placeholders only.
        {"xxxxxxxx", FieldKind::Wiegand24, "", "xxh,xxxxh"},
        {"xxxxxxxx", FieldKind::Wiegand32, "", "xxxxh,xxxxh"},
        {"", FieldKind::Wiegand24, "", ""},
        {"", FieldKind::Wiegand32, "", ""},
        {"12xx5678", FieldKind::Wiegand32, "xxxxx,22136", "12xxh,5678h"},
        // A known facility in front of an unknown card digit.
        {"570x173Bx4", FieldKind::Wiegand24, "023,xxxxx", "17h,3Bx4h"},
        {"12345x78", FieldKind::Wiegand32, "04660,xxxxx", "1234h,5x78h"},
        {"x12345678", FieldKind::Wiegand32, "04660,22136", "1234h,5678h"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.codeField);
        const Shown shown = WiegandShown(row.codeField, row.kind);
        EXPECT_EQ(shown.text, row.text);
        EXPECT_EQ(shown.hint, row.hint);
    }

    // Without a code there is no hint either, not even the closing h.
    EXPECT_EQ(DecimalShown("", 8, 10).text, "");
    EXPECT_EQ(DecimalShown("", 8, 10).hint, "");
    EXPECT_EQ(DecimalShown("1234567x", 8, 10).text, "");
    EXPECT_EQ(DecimalShown("1234567x", 8, 10).hint, "1234567xh");
    // Only the digits the field takes matter: an unknown digit in front of them does not empty it.
    EXPECT_EQ(DecimalShown("x0FFFFFF", 6, 8).text, "16777215");
    EXPECT_EQ(DecimalShown("ff", 8, 10).text, "0000000255"); // a pasted code may hold lower case
    // A text longer than the 16 digits a field can take (a paste) still gives the right end.
    const Shown wide = DecimalShown("xxxx0000000000000001", 16, 20);
    EXPECT_EQ(wide.text, "00000000000000000001");
    EXPECT_EQ(wide.hint, "0000000000000001h");
    // The greatest value, 2^64 - 1, needs all 20 decimal digits, so the conversion must be
    // unsigned and 64 bits wide.
    EXPECT_EQ(DecimalShown("FFFFFFFFFFFFFFFF", 16, 20).text, "18446744073709551615");
    // A number too long for the field loses its leading digits, and the last 7 stay.
    EXPECT_EQ(DecimalShown("FFFFFFFFFFFFFFFF", 16, 7).text, "9551615");
}

// ---- The data field of each chip group ----------------------------------------------------------------------------

TEST_F(CodeForms, DataFieldForOneCodeInEachGroup) {
    struct Row {
        std::int32_t chipType;
        const char* code;
        std::string data;
    };
    // Type 9 puts check bytes into its data: AA is 88 xor 04 xor 12 xor 34, and 08 is 56 xor 78
    // xor 9A xor BC. Type 13 ends in 3D, the 1-Wire CRC-8 over the seven bytes in front. Type 10
    // shows the code unchanged, and types 2 and 3 fill the field up to 32 digits with unknown
    // ones.
    const Row rows[] = {
        // EM4100: the frame of the format's own rules (its digits are checked with the frame).
        {1, "0012345678", Em4100FrameFromCode(1, "0012345678")},
        {11, "0012345678", Em4100FrameFromCode(11, "0012345678")},
        {2, "12345678", "12345678" + Xs(24)},
        {3, "04123456789ABC", "04123456789ABC" + Xs(18)},
        {9, "04123456789ABC", "041234AA56789ABC08" + Xs(14)},
        {10, "0123456789ABCDEF", "0123456789ABCDEF"},
        {13, "01123456789ABC", "01123456789ABC3D"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "chip type " << row.chipType);
        // The type has to be set before typing, since it decides how many digits the code field
        // takes and how the data is derived.
        ChooseChipType(row.chipType);
        ASSERT_TRUE(EnterValue(model, FieldId::EditHex, row.code));
        EXPECT_EQ(Text(FieldId::EditHex), row.code);
        EXPECT_EQ(Text(FieldId::EditDane), row.data);
    }
}

TEST(DataFromCode, WritesNothingWhereTheGroupHasNoDataForAnEmptyCode) {
    struct Row {
        std::int32_t chipType;
        const char* code;
        // No value and an empty text are different results: the first means there is nothing to
        // write, the second is a text of no digits.
        std::optional<std::string> data;
    };
    const std::string code32 = Xs(18) + "04123456789ABC";
    // Types 29 and 0 belong to no group and give no value even for a full code. For an empty code
    // type 13 still gives "xx", the check byte that can't be computed, while types 1, 9 and 11
    // give no value.
    const Row rows[] = {
        {1, "", std::nullopt},
        {11, "", std::nullopt},
        {9, "", std::nullopt},
        {29, code32.c_str(), std::nullopt},
        {0, code32.c_str(), std::nullopt},
        {2, "", ""},
        {13, "", "xx"},
        // The data of a code text comes from its right end, whatever stands in front.
        {2, code32.c_str(), "56789ABC"},
        {9, code32.c_str(), "041234AA56789ABC08"},
        {3, code32.c_str(), "04123456789ABC"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "chip type " << row.chipType << ", code " << row.code);
        EXPECT_EQ(DataFromCode(row.chipType, row.code), row.data);
    }
}

// ---- Codes computed from a typed number ---------------------------------------------------------------------------

TEST_F(CodeForms, CodesComputedFromANumber) {
    struct Row {
        std::int32_t chipType;
        FieldId source;
        const char* typed;
        std::string hex;
        std::string hexR;
    };
    // 12345678 is BC614Eh, and with 02 and the zeros in front it becomes 0200BC614E. 123,45678 is
    // 7Bh and B26Eh. 1234567890 is 499602D2h, which the ten digits of its field bring to
    // 00499602D2 behind 04 and an unknown byte. The last row types into a reversed field, so
    // 12345678h ends the reversed code and the normal one is derived from it.
    const Row rows[] = {
        {1, FieldId::Edit8H10D, "12345678", "0200BC614E", "4E61BC0002"},
        {1, FieldId::EditWEG24A, "123,45678", "02007BB26E", "6EB27B0002"},
        {9, FieldId::Edit10H13D, "0001234567890", "04xx00499602D2", "D202964900xx04"},
        {10, FieldId::Edit8H10D, "4294967295", Xs(8) + "FFFFFFFF", "FFFFFFFF" + Xs(8)},
        {13, FieldId::Edit8H10DR, "305419896", "xx78563412xxxx", "xxxxxx12345678"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "chip type " << row.chipType << ", " << NameOf(row.source) << " " << row.typed);
        ChooseChipType(row.chipType);
        ASSERT_TRUE(EnterValue(model, row.source, row.typed));
        EXPECT_EQ(Text(FieldId::EditHex), row.hex);
        EXPECT_EQ(Text(FieldId::EditHexR), row.hexR);
        // A code computed from a number is kept with 16 digits, unlike one typed as hex, which is
        // kept with 32. Code that uses the kept text must therefore count from its right end.
        EXPECT_EQ(model.FCodeHex.size(), 16U);
        EXPECT_EQ(model.FCodeHexR.size(), 16U);
    }
}

TEST(CodeFromValue, TemplateSuppliesTheDigitsTheNumberDoesNotCover) {
    struct Row {
        std::int32_t chipType;
        std::uint64_t value;
        int digits;
        Side side;
        const char* code;
    };
    // The digits argument, not the size of the value, decides how much of the template is covered:
    // 499602D2h with 10 digits writes two zeros where 8 digits would leave unknown ones. Six
    // digits behind 0200 give 0200345678, and nine leave only its first 0. On the reversed side no
    // template is used, as its digits belong to the normal order.
    const Row rows[] = {
        // EM4100: the code's leading digits come from the template 0200.
        {1, 0x345678, 6, Side::Normal, "xxxxxx0200345678"},
        {1, 0x12345678, 8, Side::Normal, "xxxxxx0212345678"},
        {1, 0x123456789, 9, Side::Normal, "xxxxxx0123456789"},
        {1, 0x123456789A, 10, Side::Normal, "xxxxxx123456789A"},
        {1, 0x345678, 6, Side::Reversed, "xxxxxxxxxx345678"},
        // Check-byte UIDs start with the NXP manufacturer byte 04.
        {9, 0x345678, 6, Side::Normal, "xx04xxxxxx345678"},
        {9, 0x12345678, 8, Side::Normal, "xx04xxxx12345678"},
        {9, 0x123456789, 9, Side::Normal, "xx04xxx123456789"},
        {9, 0x499602D2, 10, Side::Normal, "xx04xx00499602D2"},
        {9, 0x123456789ABC, 12, Side::Normal, "xx04123456789ABC"},
        {9, 0x345678, 6, Side::Reversed, "xxxxxxxxxx345678"},
        {2, 0x1234, 8, Side::Normal, "xxxxxxxx00001234"},
        {13, 0x12345678, 8, Side::Normal, "xxxxxxxx12345678"},
        // A number wider than the chip's value keeps only its low bits.
        {1, kMax64, 16, Side::Normal, "000000FFFFFFFFFF"},
        {2, kMax64, 16, Side::Normal, "00000000FFFFFFFF"},
        {3, kMax64, 16, Side::Normal, "00FFFFFFFFFFFFFF"},
        {9, kMax64, 16, Side::Normal, "00FFFFFFFFFFFFFF"},
        {13, kMax64, 16, Side::Reversed, "00FFFFFFFFFFFFFF"},
        {10, kMax64, 16, Side::Normal, "FFFFFFFFFFFFFFFF"},
        {29, kMax64, 16, Side::Normal, "FFFFFFFFFFFFFFFF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "chip type " << row.chipType << ", value " << std::hex << row.value << ", "
                                          << std::dec << row.digits << " digits");
        EXPECT_EQ(CodeFromValue(row.chipType, row.value, row.digits, row.side), row.code);
    }
}

// ---- Byte reversal ------------------------------------------------------------------------------------------------

TEST(ReverseCode, SwapsTheBytesOfTheGroupsWidthAtTheRightEnd) {
    struct Row {
        std::int32_t chipType;
        const char* code;
        const char* reversed;
    };
    // The last eight bytes all differ, so the result shows exactly which ones moved and where to.
    constexpr const char* kCode = "0123456789ABCDEF0123456789ABCDEF";
    // Only the last bytes are swapped, and the text in front stays: 5 bytes for types 1 and 11, 4
    // for type 2, 7 for types 3 and 9, and 8 for type 10 and the numbers outside every group. Type
    // 13 swaps the 6 bytes behind its first one. Unknown digits are moved like any others, and an
    // empty code stays empty.
    const Row rows[] = {
        {1, "xxxxxxxxxxxxxxxxxxxxxx0012345678", "xxxxxxxxxxxxxxxxxxxxxx7856341200"},
        {1, "xxxxxx0200BC614E", "xxxxxx4E61BC0002"},
        {1, kCode, "0123456789ABCDEF012345EFCDAB8967"},
        {11, kCode, "0123456789ABCDEF012345EFCDAB8967"},
        {2, kCode, "0123456789ABCDEF01234567EFCDAB89"},
        {3, kCode, "0123456789ABCDEF01EFCDAB89674523"},
        {9, kCode, "0123456789ABCDEF01EFCDAB89674523"},
        {10, kCode, "0123456789ABCDEFEFCDAB8967452301"},
        // 1-Wire: the family code in front of the serial keeps its place.
        {13, kCode, "0123456789ABCDEF0123EFCDAB896745"},
        {13, "xxxxxxxxxxxxxxxxxx01123456789ABC", "xxxxxxxxxxxxxxxxxx01BC9A78563412"},
        {13, "xxxxxxxxxxxxxxxxxx021CB801000000", "xxxxxxxxxxxxxxxxxx0200000001B81C"},
        {29, kCode, "0123456789ABCDEFEFCDAB8967452301"},
        {0, kCode, "0123456789ABCDEFEFCDAB8967452301"},
        {1, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "chip type " << row.chipType << ", " << row.code);
        EXPECT_EQ(ReverseCode(row.chipType, row.code), row.reversed);
    }
}

TEST(ReverseCode, AppliedTwiceGivesBackTheCodeForEveryChipType) {
    // A fixed seed gives the same codes in every run, so a failure can be repeated.
    std::mt19937 rng(20240611);
    // Goes from 0 to 56 to take in the numbers on both sides of the listed ones and the gaps at
    // 29, 48 and 49.
    for (std::int32_t chipType = 0; chipType <= 56; ++chipType) {
        // The two lengths in which the model keeps a code: 16 digits computed from a number and 32
        // typed as hex.
        for (std::size_t length : {16U, 32U}) {
            for (int i = 0; i < 40; ++i) {
                const std::string code = RandomCodeText(rng, length, true);
                SCOPED_TRACE(::testing::Message() << "chip type " << chipType << ", " << code);
                // The normal and the reversed code can each be the one entered, so the same
                // function has to lead back without loss.
                ASSERT_EQ(ReverseCode(chipType, ReverseCode(chipType, code)), code);
            }
        }
    }
}

} // namespace
} // namespace codarvine
