/*
 * Checks the printed report from single row to finished text. One model holding a worked EM4100
 * code feeds the body and whole-report tests, while the row test passes its strings straight to
 * the formatter. The lines carry no line ends until they are joined, so content and CRLF are
 * checked separately.
 */
#include "outputs/reportformat.h"

#include "conversion/chipcatalogue.h"
#include "conversion/standardselection.h"
#include "conversion/typing.h"
#include "em4100report.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace codarvine {
namespace {

// No standard is selected, so the example relies on the one StartUp leaves in force; StartUp must
// come before the value is entered.
FieldModel Em4100Example() {
    FieldModel model;
    StartUp(model, BuildChipCatalogue());
    EnterValue(model, FieldId::EditHex, "0012345678");
    return model;
}

TEST(ReportBody, WorkedEm4100ExampleCharacterForCharacter) {
    const std::vector<std::string> expected(testdata::kEm4100ReportBodyPolish.begin(),
                                            testdata::kEm4100ReportBodyPolish.end());
    EXPECT_EQ(ReportBodyLines(Em4100Example(), "Unique 125 kHz (EM4100)"), expected);
}

TEST(ReportRow, ColumnsAreRightAlignedAndTrailingSpacesDropped) {
    struct Case {
        const char* caption;
        const char* normal;
        const char* reversed;
        const char* row;
    };
    // The caption ends at column 9 before its colon, the normal value at column 31 and the
    // reversed one at 52. A 22-character value overruns by two, so "AB" ends at 54.
    const Case cases[] = {
        {"6H8D", "", "", "     6H8D:"},
        {"Kod [hex]", "", "", "Kod [hex]:"},
        {"WEG24A", "052,xxxxx", "", "   WEG24A:            052,xxxxx"},
        {"8H10D", "", "1446253056", "    8H10D:                                1446253056"},
        // A value wider than its column pushes the rest of the row to the right.
        {"Kod [hex]", "0123456789012345678901", "AB", "Kod [hex]: 0123456789012345678901                   AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(FormatReportRow(c.caption, c.normal, c.reversed), c.row);
    }
}

TEST(ReportLines, TwentyThreeLinesEachEndingInCrLf) {
    // The time is passed in as text, so the result does not depend on the clock.
    const std::vector<std::string> lines =
        ReportLines(Em4100Example(), "Unique 125 kHz (EM4100)", "www.example.com", "16.12.2026 10:11:12");
    // Stops here on a wrong count, since the indexes below reach 22.
    ASSERT_EQ(lines.size(), 23U);
    EXPECT_EQ(lines[0], "                   Codarvine RFID");
    EXPECT_EQ(lines[2], "                   www.example.com");
    EXPECT_EQ(lines[4], "Standard/chip: Unique 125 kHz (EM4100)");
    // 0x1234 is 4660 and 0x5678 is 22136; with the five bytes reversed, the last four are 56 34 12
    // 00, giving 22068 and 4608.
    EXPECT_EQ(lines[20], "   WEG32A:          04660,22136          22068,04608");
    EXPECT_EQ(lines[21], "");
    EXPECT_EQ(lines[22], "Wygenerowano: 16.12.2026 10:11:12");

    const std::string file = JoinReportLines(lines);
    EXPECT_EQ(file.substr(0, 37), "                   Codarvine RFID\r\n\r\n");
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
    std::size_t crlf = 0;
    for (std::size_t i = file.find("\r\n"); i != std::string::npos; i = file.find("\r\n", i + 2)) {
        ++crlf;
    }
    EXPECT_EQ(crlf, 23U);
    // As many line feeds as CRLF pairs means each line feed belongs to a pair.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 23) << "no bare line feed";
}

} // namespace
} // namespace codarvine
