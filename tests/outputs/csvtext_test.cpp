// Csv text written and read in one place: whatever the writer writes, with any delimiter the programs offer, the
// reader gives back field for field; and the reader's one rule for what other programs (and earlier versions)
// write.
#include "outputs/csvtext.h"

#include <gtest/gtest.h>

#include <random>

namespace codarvine {
namespace {

using Records = std::vector<std::vector<std::string>>;

// Fields made of the characters that matter to csv (quotes, delimiters, line breaks, blanks) and a few others, in
// every position, leading blanks before a quote included.
std::string RandomField(std::mt19937& random) {
    static constexpr std::string_view kCharacters = "\",;\t| \r\nxA0\xc5\x82'";
    std::uniform_int_distribution<std::size_t> length(0, 6);
    std::uniform_int_distribution<std::size_t> pick(0, kCharacters.size() - 1);
    std::string field;
    for (std::size_t n = length(random); n > 0; --n) {
        field.push_back(kCharacters[pick(random)]);
    }
    return field;
}

TEST(CsvText, WhatIsWrittenReadsBackTheSameForEveryDelimiter) {
    std::mt19937 random(20261216);
    // codarvine-convert's --delimiter takes any character but a quote or a line end; the list's export offers the
    // comma, the semicolon and the tab.
    for (const char delimiter : {',', ';', '\t', '|', ' ', 'x'}) {
        for (const CsvCommas commas : {CsvCommas::Quoted, CsvCommas::Plain}) {
            SCOPED_TRACE(testing::Message()
                         << "delimiter " << static_cast<int>(delimiter) << ", commas " << static_cast<int>(commas));
            for (int round = 0; round < 300; ++round) {
                Records records(static_cast<std::size_t>(1 + round % 4));
                std::string text;
                for (std::vector<std::string>& record : records) {
                    record.resize(1 + static_cast<std::size_t>(round % 5));
                    for (std::string& field : record) {
                        field = RandomField(random);
                    }
                    text += CsvLine(record, delimiter, commas);
                }
                std::size_t complete = 0;
                ASSERT_EQ(ReadCsvRecords(text, delimiter, &complete), records) << testing::PrintToString(text);
                EXPECT_EQ(complete, text.size());

                // One record at a time, as codarvine-convert's --column reads its lines: the line end taken off.
                const std::string line = CsvLine(records.front(), delimiter, commas);
                std::vector<std::string> fields;
                ASSERT_TRUE(SplitDelimited(std::string_view(line).substr(0, line.size() - 2), delimiter, fields));
                EXPECT_EQ(fields, records.front()) << testing::PrintToString(line);
            }
        }
    }
}

// Every csv writer's bytes stay as they were: quotes only where a character needs them.
TEST(CsvText, FieldsAreQuotedOnlyWhereNeeded) {
    struct Case {
        std::string_view text;
        char separator;
        CsvCommas commas;
        std::string_view written;
    };
    const Case cases[] = {
        {"0012345678", ',', CsvCommas::Quoted, "0012345678"},
        {"161,45763", ',', CsvCommas::Quoted, "\"161,45763\""},
        {"161,45763", ';', CsvCommas::Quoted, "\"161,45763\""},
        {"161,45763", ';', CsvCommas::Plain, "161,45763"},
        {"a;b", ';', CsvCommas::Plain, "\"a;b\""},
        {"say \"hi\"", ',', CsvCommas::Quoted, "\"say \"\"hi\"\"\""},
        {"two\r\nlines", '\t', CsvCommas::Plain, "\"two\r\nlines\""},
        {" blank", ',', CsvCommas::Quoted, " blank"},
        {"", ',', CsvCommas::Quoted, ""},
        // Longer texts are looked at eight characters at a time: the character that needs quotes in each place.
        {"0123456789ABCDEF,1", ',', CsvCommas::Quoted, "\"0123456789ABCDEF,1\""},
        {"01234567;", ';', CsvCommas::Plain, "\"01234567;\""},
        {";12345678", ';', CsvCommas::Plain, "\";12345678\""},
        {"0123456789,ABCDEFGHIJ", ';', CsvCommas::Plain, "0123456789,ABCDEFGHIJ"},
        {"0123456789,ABCDEFGHIJ", ';', CsvCommas::Quoted, "\"0123456789,ABCDEFGHIJ\""},
        {"0123456\"89ABCDEFGH", ',', CsvCommas::Quoted, "\"0123456\"\"89ABCDEFGH\""},
        {"0123456789ABCDE\n", '\t', CsvCommas::Plain, "\"0123456789ABCDE\n\""},
        {"0123456789ABCDEF", '\t', CsvCommas::Plain, "0123456789ABCDEF"},
        // A letter as the delimiter: short texts with and without it.
        {"1234567x", 'x', CsvCommas::Plain, "\"1234567x\""},
        {"x", 'x', CsvCommas::Plain, "\"x\""},
        {"0", 'x', CsvCommas::Plain, "0"},
        {"a\"", ',', CsvCommas::Quoted, "\"a\"\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        std::string out;
        AppendCsvField(out, c.text, c.separator, c.commas);
        EXPECT_EQ(out, c.written);
    }
}

// The one reading rule, and the texts that the two readers before it read differently.
TEST(CsvText, OneRuleForQuotesBlanksAndLineEnds) {
    struct Case {
        const char* name;
        std::string_view text;
        char delimiter;
        Records records;
    };
    const Case cases[] = {
        {"plain", "a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}},
        {"a line feed alone ends a record too", "a,b\nc\n", ',', {{"a", "b"}, {"c"}}},
        {"quoted delimiter, quote and line break", "\"a,\"\"b\"\"\r\nc\",d\r\n", ',', {{"a,\"b\"\r\nc", "d"}}},
        // cards.csv's reader took the blanks and the quotes as text; --column dropped the blanks.
        {"blanks before an opening quote", "a, \"b,c\"\r\n", ',', {{"a", "b,c"}}},
        {"a tab before a quote", "a;\t\"b;c\"\r\n", ';', {{"a", "b;c"}}},
        {"tab-delimited: a tab is a delimiter, not a blank", "a\t\t\"b\"\r\n", '\t', {{"a", "", "b"}}},
        {"text after the closing quote is kept", "\"ab\"cd,e\r\n", ',', {{"abcd", "e"}}},
        {"a quote inside an unquoted field is text", "a\"b,c\r\n", ',', {{"a\"b", "c"}}},
        {"blanks without a quote are text", "  a ,b\r\n", ',', {{"  a ", "b"}}},
        {"a carriage return inside a field is text", "a\rb,c\r\n", ',', {{"a\rb", "c"}}},
        {"an empty line is one empty field", "\r\n", ',', {{""}}},
        {"the delimiter the file was written with", "a;b,c\r\n", ';', {{"a", "b,c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadCsvRecords(c.text, c.delimiter), c.records);
    }
}

// A crash in the middle of a write leaves a last record without its line end: it is not a record, and the length of
// what the whole records take says where to cut.
TEST(CsvText, ATornLastRecordIsLeftOut) {
    struct Case {
        std::string_view text;
        std::size_t complete;
        std::size_t records;
    };
    const Case cases[] = {
        {"a,b\r\nc,d", 5, 1},
        {"a,b\r\nc,d\r", 5, 1},
        {"a,b\r\n\"c\r\n", 5, 1}, // a quoted field still open: its line break is inside the field
        {"a,b\r\n", 5, 1},
        {"a,b", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        std::size_t complete = 99;
        EXPECT_EQ(ReadCsvRecords(c.text, ',', &complete).size(), c.records);
        EXPECT_EQ(complete, c.complete);
    }
    std::vector<std::string> fields;
    EXPECT_FALSE(SplitDelimited("a,\"b", ',', fields)) << "the quoted field goes on in the next line";
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(SplitDelimited("a,\"b\nc\"", ',', fields));
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "b\nc"}));
}

} // namespace
} // namespace codarvine
