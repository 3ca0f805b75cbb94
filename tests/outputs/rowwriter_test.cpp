// Rows as both command-line programs write them: the leading columns where each format puts them, and the standard
// of each row's own model, also when it changes from one row to the next.
#include "outputs/rowwriter.h"

#include "catalogue.h"
#include "conversion/standardselection.h"
#include "conversion/typing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace codarvine {
namespace {

using test::Catalogue;

FieldModel UnderStandard(std::string_view name) {
    FieldModel model;
    StartUp(model, Catalogue());
    SelectStandard(model, Catalogue(), FindEntryByName(Catalogue(), name));
    return model;
}

RowWriter Writer(OutputFormat format) {
    return RowWriter(Catalogue(), format, {{"who", "Who", false}, {"seen", "", true}}, {{"via", "a \"test\""}});
}

TEST(RowWriter, JsonRowsNameTheirOwnStandardBehindTheLeadingValues) {
    RowWriter writer = Writer(OutputFormat::Json);
    const std::string_view first[] = {"R\"1", "true"};
    const std::string_view second[] = {"R2", "false"};
    std::string out;
    writer.append(out, first, UnderStandard("Mifare 4B"));
    writer.append(out, second, UnderStandard("NTAG213 7B 144B"));
    writer.append(out, first, UnderStandard("Mifare 4B"));

    const std::string rows[] = {
        "{\"who\":\"R\\\"1\",\"seen\":true,\"standard\":\"Mifare 4B\",\"chipType\":2,\"via\":\"a \\\"test\\\"\","
        "\"fields\":{\"Dane\":{\"text\":",
        "{\"who\":\"R2\",\"seen\":false,\"standard\":\"NTAG213 7B 144B\",\"chipType\":36,\"via\":\"a \\\"test\\\"\","
        "\"fields\":{\"Dane\":{\"text\":",
    };
    std::size_t start = 0;
    for (const std::string& expected : {rows[0], rows[1], rows[0]}) {
        const std::size_t end = out.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = out.substr(start, end - start);
        EXPECT_EQ(line.substr(0, expected.size()), expected);
        // The frames after the fields; a code not typed yet gives none.
        const std::string_view ending = "\"}},\"W26\":\"\",\"W34\":\"\"}";
        EXPECT_EQ(line.substr(line.size() - ending.size()), ending) << line;
        start = end + 1;
    }
    EXPECT_EQ(start, out.size());
    EXPECT_EQ(writer.header(), "");
}

TEST(RowWriter, CsvAndTextShowTheLeadingColumnsTheirWay) {
    RowWriter csv = Writer(OutputFormat::Csv);
    EXPECT_EQ(csv.header().substr(0, 19), "who,seen,Dane,Hex,H");
    std::string out;
    const std::string_view values[] = {"a,b", "true"};
    csv.append(out, values, UnderStandard("Mifare 4B"));
    EXPECT_EQ(out.substr(0, 11), "\"a,b\",true,");
    EXPECT_EQ(out.find('\n'), out.size() - 1);
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");

    // The standard asked for last, under its own column, with the separator of the rows.
    RowWriter named(Catalogue(), OutputFormat::Csv, {{"who", "Who", false}}, {}, ';');
    named.setCsvStandardColumn("standard");
    const std::string header = named.header();
    const std::string end = ";WEG32AR;standard;W26;W34\r\n";
    EXPECT_EQ(header.substr(header.size() - end.size()), end);
    out.clear();
    named.append(out, std::span(values, 1), UnderStandard("Mifare 7B"));
    named.append(out, std::span(values, 1), UnderStandard("Mifare 4B"));
    EXPECT_EQ(out.substr(0, 6), "\"a,b\";");
    EXPECT_EQ(std::count(out.begin(), out.end(), ';'), 2 * std::count(header.begin(), header.end(), ';'));
    EXPECT_NE(out.find(";Mifare 7B;;\r\n\"a,b\";"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 14), ";Mifare 4B;;\r\n");

    // Text: only the labelled column, then the record; a blank line between two records.
    RowWriter text = Writer(OutputFormat::Text);
    out.clear();
    text.append(out, values, UnderStandard("Mifare 4B"));
    text.append(out, values, UnderStandard("Mifare 7B"));
    EXPECT_EQ(out.rfind("Who: a,b\nStandard/chip: Mifare 4B\n", 0), 0U) << out;
    EXPECT_NE(out.find("\n\nWho: a,b\nStandard/chip: Mifare 7B\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("true"), std::string::npos);
}

// The raw frames of the code's last 24 and 32 bits, last in every format: facility 123, card 4567 is 2F623AE in W26.
// A code with unknown digits gives x where they reach; csv rows of an earlier version's columns leave them out.
TEST(RowWriter, EveryFormatEndsWithTheRawFrames) {
    FieldModel known = UnderStandard("Mifare 4B");
    ASSERT_TRUE(EnterValue(known, FieldId::EditHex, "007B11D7"));
    FieldModel partly = UnderStandard("Mifare 4B");
    ASSERT_TRUE(EnterValue(partly, FieldId::EditHex, "12345"));
    const std::string_view values[] = {"a", "true"};

    RowWriter csv = Writer(OutputFormat::Csv);
    const std::string header = csv.header();
    EXPECT_EQ(header.substr(header.size() - 24), "WEG32A,WEG32AR,W26,W34\r\n");
    std::string out;
    csv.append(out, values, known);
    csv.append(out, values, partly);
    EXPECT_NE(out.find(",\"00123,04567\",\"55057,31488\",2F623AE,000F623AF\r\n"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 20), ",268xxxx,22468xxxx\r\n");

    RowWriter older = Writer(OutputFormat::Csv);
    older.leaveOutCsvFrames();
    EXPECT_EQ(older.header().substr(older.header().size() - 16), "WEG32A,WEG32AR\r\n");
    out.clear();
    older.append(out, values, known);
    EXPECT_EQ(out.substr(out.size() - 30), ",\"00123,04567\",\"55057,31488\"\r\n");

    RowWriter json = Writer(OutputFormat::Json);
    out.clear();
    json.append(out, values, known);
    const std::string_view jsonEnd = "\"hint\":\"D711h,7B00h\"}},\"W26\":\"2F623AE\",\"W34\":\"000F623AF\"}\n";
    EXPECT_EQ(out.substr(out.size() - jsonEnd.size()), jsonEnd) << out;

    RowWriter text = Writer(OutputFormat::Text);
    out.clear();
    text.append(out, values, partly);
    EXPECT_EQ(out.substr(out.size() - 64), "      W26:              268xxxx\n"
                                           "      W34:            22468xxxx\n")
        << out;
}

} // namespace
} // namespace codarvine
