// codarvine-convert's new options and input rules, without running the program: standards by position, name or a
// part of one, short options, the value as it is typed, delimited lines and what the field rules changed.
#include "cli/convertcli.h"
#include "cli/inputlines.h"
#include "cli/typedvalue.h"

#include "catalogue.h"

#include <gtest/gtest.h>

namespace codarvine {
namespace {

using test::Catalogue;

// A case with entry -1 expects a usage error and a part of its message; the others expect the
// entry counted from 0, one less than the position typed.
TEST(ConvertOptions, StandardByPositionNameOrUniquePart) {
    struct Case {
        std::string standard;
        int entry; // -1: a usage error
        std::string errorHas;
    };
    // A number is taken as a position before names are searched: "1" is also a part of "Unique 125
    // kHz (EM4100)", and "44" is refused for its range. Next comes a full name, then a part that a
    // single name has. "ntag 7b" is therefore settled at once, although longer names contain it,
    // while "ntag2" and "mifare" remain open and list their candidates.
    const Case cases[] = {
        {"1", 0, ""},
        {"43", 42, ""},
        {"44", -1, "no standard at position 44 (1 to 43"},
        {"0", -1, "no standard at position 0"},
        {"MIFARE 4B", 1, ""}, // the full name, case ignored, before any part
        {"EM4100", 0, ""},    // a part only one name has
        {"ntag 7b", 16, ""},  // the full name of one, a part of many
        {"NTAG213", 20, ""},
        {"ntag2", -1, "several names"},
        {"mifare", -1, "\n  2  Mifare 4B\n"}, // the candidates are listed
        {"Dallas 8B", 31, ""},                // one name listed twice: the first
        {"8b 64", 33, ""},
        {"dallas", -1, "\n  32  Dallas 8B\n  34  Dallas 8B 64B\n"}, // a name listed twice is offered once
        {"Mifare 5B", -1, "unknown standard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standard);
        const CliOptions o = ParseCommandLine({"--standard", c.standard}, Catalogue());
        if (c.entry < 0) {
            EXPECT_EQ(o.command, CliCommand::UsageError);
            EXPECT_NE(o.error.find(c.errorHas), std::string::npos) << o.error;
        } else {
            EXPECT_EQ(o.command, CliCommand::Convert) << o.error;
            EXPECT_EQ(o.entry, c.entry);
        }
    }
}

TEST(ConvertOptions, ShortOptionsAndListOptions) {
    // Short and long forms are mixed in one line, and -i is given twice: the inputs add up in the
    // order typed. Here "-" belongs to -i and so goes to `inputs`, which leaves `values` empty.
    const CliOptions o = ParseCommandLine({"-f", "csv", "-s", "2", "-i", "cards.txt", "-i", "-", "--column", "3",
                                           "--delimiter", ";", "--skip-lines=1", "--no-header", "--strict"},
                                          Catalogue());
    ASSERT_EQ(o.command, CliCommand::Convert) << o.error;
    EXPECT_EQ(o.format, OutputFormat::Csv);
    EXPECT_EQ(o.entry, 1);
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"cards.txt", "-"}));
    EXPECT_TRUE(o.values.empty());
    EXPECT_EQ(o.column, 3);
    EXPECT_EQ(o.delimiter, ';');
    EXPECT_EQ(o.skipLines, 1);
    EXPECT_TRUE(o.noHeader);
    EXPECT_TRUE(o.strict);
    // The word "tab" stands for the character, which is awkward to type in a shell.
    EXPECT_EQ(ParseCommandLine({"--delimiter", "tab"}, Catalogue()).delimiter, '\t');
    EXPECT_EQ(ParseCommandLine({"-V"}, Catalogue()).command, CliCommand::Version);
    EXPECT_EQ(ParseCommandLine({"-h"}, Catalogue()).command, CliCommand::Help);
    // --identify is a command with its own value, kept in `identify` and not among the values to
    // convert.
    const CliOptions identify = ParseCommandLine({"--identify", "0305419896"}, Catalogue());
    EXPECT_EQ(identify.command, CliCommand::Identify);
    EXPECT_EQ(identify.identify, "0305419896");
    // Columns count from 1, so 0 is refused. A quote cannot be the delimiter because it already
    // encloses fields, and ";;" is more than one character. --identify takes a single value, and
    // -i needs a name behind it.
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{{"--column", "0"},
                                                                                       {"--column", "x"},
                                                                                       {"--skip-lines", "-1"},
                                                                                       {"--delimiter", "\""},
                                                                                       {"--delimiter", ";;"},
                                                                                       {"--identify", "1", "2"},
                                                                                       {"-i"}}) {
        SCOPED_TRACE(::testing::PrintToString(wrong));
        EXPECT_EQ(ParseCommandLine(wrong, Catalogue()).command, CliCommand::UsageError);
    }
}

// PrepareValue works before the field's own rules: it strips surrounding blanks and puts known
// notations into the field's form. What it does not recognise it leaves as typed, so that the
// field's rules can judge it.
TEST(ConvertInput, ValueAsTyped) {
    struct Case {
        FieldId field;
        std::string given;
        std::string typed;
    };
    // Followed through for "00:1a:2b:3c:4d" and its line end: the line end goes, the colons
    // between byte pairs go and the letters become capitals, giving 001A2B3C4D. "0x" is cut in the
    // hexadecimal fields and just when digits follow. In WEG24A the single point of "123.45678"
    // becomes the comma, but "1.2.3" has two and stays.
    const Case cases[] = {
        {FieldId::EditHex, " \t0012345678 \t", "0012345678"},
        {FieldId::EditHex, "0x0012345678", "0012345678"},
        {FieldId::EditHexR, "0X12", "12"},
        {FieldId::EditDane, "0xFF80", "FF80"},
        {FieldId::EditHex, "0x", "0x"},       // nothing behind it: the x is the value's own
        {FieldId::Edit8H10D, "0x12", "0x12"}, // not a hexadecimal field
        {FieldId::EditWEG24A, " 123,45678", "123,45678"},
        {FieldId::EditHex, "   ", ""},
        // The same reading as a paste into the window: byte pairs, line ends, the key filter's own forms.
        {FieldId::EditHex, "12 34", "1234"},
        {FieldId::EditHex, "00:1a:2b:3c:4d\r\n", "001A2B3C4D"},
        {FieldId::EditDane, "0XFF-80-03", "FF8003"},
        {FieldId::EditHex, "12 345", "12 345"}, // not byte pairs: left for the field's rules to refuse
        {FieldId::EditWEG24A, "123.45678", "123,45678"},
        {FieldId::EditWEG24A, "1.2.3", "1.2.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(PrepareValue(c.field, c.given), c.typed);
    }
}

// The result says whether the record is complete. It is false when a quote is still open at the
// end, and the fields then hold what was read so far.
TEST(ConvertInput, DelimitedFieldsAsCsvWritesThem) {
    struct Case {
        std::string record;
        char delimiter;
        bool complete;
        std::vector<std::string> fields;
    };
    // Inside quotes the delimiter and line ends are plain text, and two quotes stand for one. A
    // delimiter at the end opens one more, empty field, so "a;;b;" has four, and an empty record
    // has one empty field rather than none.
    const Case cases[] = {
        {"Jan,0012345678", ',', true, {"Jan", "0012345678"}},
        {"\"Kowalski, Jan\",\"123,45678\",x", ',', true, {"Kowalski, Jan", "123,45678", "x"}},
        {"\"say \"\"hi\"\"\";1", ';', true, {"say \"hi\"", "1"}},
        {"a;;b;", ';', true, {"a", "", "b", ""}},
        {"a\t\"b\"", '\t', true, {"a", "b"}},
        {"\"open,", ',', false, {"open,"}},
        {"\"two\nlines\",5", ',', true, {"two\nlines", "5"}},
        {"", ',', true, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        std::vector<std::string> fields;
        EXPECT_EQ(SplitDelimited(c.record, c.delimiter, fields), c.complete);
        EXPECT_EQ(fields, c.fields);
    }
}

// What the field rules changed, as the converter tells it; empty for a value that went in whole.
TEST(ConvertInput, ChangesAreNamed) {
    struct Case {
        std::string standard;
        FieldId field;
        std::string value;
        std::string changes;
    };
    // The Hex field of standard 1 holds ten digits. "0012345G78" loses its G and keeps nine, so
    // the digits behind it move up and the last place is the unknown x. A clamp reports both the
    // number typed and the limit used: 4294967295 is the largest 32-bit number, 255 the largest in
    // one byte and 65535 in two. In the last case 12345678 is 00BC614Eh, four bytes of a
    // seven-byte code, which leaves the first six digits unknown.
    const Case cases[] = {
        {"1", FieldId::EditHex, "0012345678", ""},
        {"1", FieldId::EditHex, "0012345G78", "character \"G\" dropped; code digits unknown: 001234578x"},
        {"1", FieldId::EditHex, "00123456789999", "cut at the field's length of 10: \"9999\" left out"},
        {"1", FieldId::EditHex, "1234", "code digits unknown: 1234xxxxxx"},
        {"1", FieldId::Edit8H10D, "9999999999",
         "9999999999 is above the field's largest value 4294967295: clamped to 4294967295"},
        {"1", FieldId::Edit8H10D, "4294967295", ""},
        {"1", FieldId::EditWEG24A, "300,12345", "facility 300 is above 255: clamped to 255"},
        {"1", FieldId::EditWEG24A, "12,70000", "card 70000 is above 65535: clamped to 65535"},
        {"1", FieldId::EditWEG24A, "52.22136", ""}, // a separator is the comma, not a change
        {"1", FieldId::EditWEG24A, "1,2,3", "character \",\" dropped"},
        {"1", FieldId::EditHex, "00\t12345678", "character U+0009 dropped"},
        {"Mifare 7B", FieldId::Edit8H10D, "12345678", "code digits unknown: xxxxxx00BC614E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The parser serves here just to turn the case's standard, a position or a name, into the
        // entry that Converter takes.
        const CliOptions o = ParseCommandLine({"--standard", c.standard}, Catalogue());
        ASSERT_EQ(o.command, CliCommand::Convert) << o.error;
        Converter converter(Catalogue(), o.entry, c.field, OutputFormat::Csv);
        std::string out;
        // The empty list says that no columns of an input line are to be carried into the row.
        const ValueResult r = converter.convert(c.value, {}, out);
        EXPECT_TRUE(r.readable);
        // Without strict a dropped, cut or clamped value still counts as ok; the change is told in
        // `changes` alone.
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.changes, c.changes);
    }
}

TEST(ConvertInput, StrictMakesAChangedRowNotOk) {
    // Strict, a semicolon as delimiter, and two named columns of the input line that come before
    // the converter's own.
    Converter converter(Catalogue(), 0, FieldId::Edit8H10D, OutputFormat::Csv, {true, ';', {"name", "code"}});
    EXPECT_EQ(converter.header().substr(0, 24), "name;code;input;ok;Dane;");
    std::string out;
    // Three columns against two names: "extra" is not carried over, and the value itself follows
    // the second column directly.
    const std::vector<std::string> line{"Jan; Kowalski", "9999999999", "extra"};
    const ValueResult r = converter.convert("9999999999", line, out);
    // The value could be read, and the row is false just because it was clamped to fit. The row
    // still shows the clamped code, which begins with FF.
    EXPECT_TRUE(r.readable);
    EXPECT_FALSE(r.ok);
    // The first column is quoted because it contains the semicolon that is the delimiter here.
    EXPECT_EQ(out.substr(0, 47), "\"Jan; Kowalski\";9999999999;9999999999;false;FF8");
    // Under strict the message about a change is worded as an error, and it begins with the place
    // given by the caller.
    EXPECT_EQ(converter.changeMessage("line 2", "9999999999", r).substr(0, 59),
              "codarvine-convert: line 2: error: \"9999999999\" as 8H10D: 99");
    // The same strict converter accepts a value that needs no change. 12345678 is BC614Eh, and its
    // parts BCh and 614Eh are 188 and 24910.
    std::string clean;
    EXPECT_TRUE(converter.convert("12345678", line, clean).ok);
    EXPECT_NE(clean.find(";\"188,24910\";"), std::string::npos) << clean; // a comma is still quoted
}

TEST(ConvertListing, FollowsTheFormat) {
    const std::string json = StandardsListing(Catalogue(), OutputFormat::Json, ',', true);
    // JSON has one object per line and no heading, although a heading is asked for. Chip types are
    // an array of numbers.
    EXPECT_EQ(json.substr(0, json.find('\n')),
              "{\"position\":1,\"chipTypes\":[1],\"name\":\"Unique 125 kHz (EM4100)\"}");
    const std::string csv = StandardsListing(Catalogue(), OutputFormat::Csv, ';', true);
    // The heading with its line end takes 25 characters, so a search from 30 finds the end of the
    // first standard's row instead.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n", 30) + 2), "position;chipTypes;name\r\n1;1;Unique 125 kHz (EM4100)\r\n");
    // The list of chip types is quoted for its commas even though the delimiter is a semicolon.
    EXPECT_NE(csv.find("\r\n21;\"36,37,38\";NTAG213 7B 144B\r\n"), std::string::npos);
    // With the heading turned off the listing starts at once with the first standard; rfind from 0
    // looks at the very start and nowhere else.
    EXPECT_EQ(StandardsListing(Catalogue(), OutputFormat::Csv, ',', false).rfind("1,1,", 0), 0U);
}

// Identify tries a value against standards and fields and answers with those that can take it
// unchanged. A field that would have to drop or clamp something is no match, which the lines that
// must be absent check.
TEST(ConvertIdentify, FieldsThatTakeTheValueWhole) {
    struct Case {
        std::string value;
        std::string expectedLine; // one line of the csv answer
        std::string notExpected;  // a line that must not be there (empty: none)
    };
    // 305419896 is 12345678h, and 8H10DR has its bytes in reverse, 78563412. The pair 052,22136 is
    // 34h and 5678h, which end the code 0200345678; its comma rules out Hex. The ten digits behind
    // 0x are five bytes, one too many for the four of Mifare 4B.
    const Case cases[] = {
        // A number printed on a card: an 8H10D of code 12345678 under the four-byte standards.
        {"0305419896", "2,Mifare 4B,2,8H10D,12345678\r\n", "6H8D"},
        {"0305419896", "2,Mifare 4B,2,8H10DR,78563412\r\n", ""},
        // A Wiegand pair.
        {"052,22136", "1,Unique 125 kHz (EM4100),1,WEG24A,0200345678\r\n", ",Hex,"},
        // A hexadecimal code: whole in the code fields of the standards of its length.
        {"0x0012345678", "1,Unique 125 kHz (EM4100),1,Hex,0012345678\r\n", "2,Mifare 4B,2,Hex,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        int matches = 0;
        // No standard and no field are given, so the search is not narrowed.
        const std::string out = Identify(Catalogue(), c.value, std::nullopt, {}, OutputFormat::Csv, ',', true, matches);
        EXPECT_GT(matches, 0);
        EXPECT_EQ(out.rfind("position,standard,chipType,from,code\r\n", 0), 0U);
        // The line end in front ties the match to the start of a row; without it "2,Mifare 4B"
        // could also be found inside a position such as 12.
        EXPECT_NE(out.find("\n" + c.expectedLine), std::string::npos) << out;
        if (!c.notExpected.empty()) {
            EXPECT_EQ(out.find(c.notExpected), std::string::npos) << out;
        }
    }
    int matches = 0;
    // Nothing can take "G", and the answer is then wholly empty, with no heading or message;
    // `matches` is what tells the caller.
    const std::string none = Identify(Catalogue(), "G", std::nullopt, {}, OutputFormat::Text, ',', true, matches);
    EXPECT_EQ(matches, 0);
    EXPECT_EQ(none, "");
    const std::string one =
        Identify(Catalogue(), "0305419896", 1, {FieldId::Edit8H10D, {}}, OutputFormat::Json, ',', true, matches);
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(one,
              "{\"position\":2,\"standard\":\"Mifare 4B\",\"chipType\":2,\"from\":\"8H10D\",\"code\":\"12345678\"}\n");
}

} // namespace
} // namespace codarvine
