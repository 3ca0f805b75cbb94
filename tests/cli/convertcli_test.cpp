#include "cli/convertcli.h"

#include "catalogue.h"
#include "outputs/textescapes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace codarvine {
namespace {

using test::Catalogue;

// A case names just the options it is about; the remaining columns hold the defaults, which the
// first case pins down with no arguments at all: entry 0, the Hex field and text output.
TEST(ConvertCommandLine, OptionsSelectStandardFieldAndFormat) {
    struct Case {
        std::vector<std::string> args;
        int entry;
        FieldId from;
        OutputFormat format;
        std::vector<std::string> values;
    };
    // Names match in either letter case, and an option's value may follow it or be joined with
    // "=". Chip 51 leads to entry 12, whose listing line names chips 50,51. After "--" even "-1"
    // and "--x" are values, and a lone "-" is a value without it.
    const Case cases[] = {
        {{}, 0, FieldId::EditHex, OutputFormat::Text, {}},
        {{"--standard", "mifare 4b", "1A2B"}, 1, FieldId::EditHex, OutputFormat::Text, {"1A2B"}},
        {{"--standard=Dallas 8B"}, 31, FieldId::EditHex, OutputFormat::Text, {}}, // the first of two equal names
        {{"--chip", "51"}, 12, FieldId::EditHex, OutputFormat::Text, {}},
        {{"--chip=13", "--from", "weg24ar", "--format", "csv"}, 32, FieldId::EditWEG24AR, OutputFormat::Csv, {}},
        {{"--from=Dane", "--format=json", "--", "-1", "--x"}, 0, FieldId::EditDane, OutputFormat::Json, {"-1", "--x"}},
        {{"-", "12"}, 0, FieldId::EditHex, OutputFormat::Text, {"-", "12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliOptions o = ParseCommandLine(c.args, Catalogue());
        // A refused command line ends the test here and prints the parser's own message, since the
        // fields below would say nothing useful.
        ASSERT_EQ(o.command, CliCommand::Convert) << o.error;
        EXPECT_EQ(o.entry, c.entry);
        EXPECT_EQ(o.from, c.from);
        EXPECT_EQ(o.format, c.format);
        EXPECT_EQ(o.values, c.values);
    }
}

// Each line is refused for one reason: an unknown name, a chip number the catalogue lacks or that
// has a letter behind it, a missing argument, an unknown option, or a standard chosen twice, be it
// by --chip repeated or by --chip with --standard. "EditHex" shows that --from takes the field's
// short name and not the enumerator's.
TEST(ConvertCommandLine, MistakesAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"--standard", "Mifare 5B"},
        {"--chip", "29"},
        {"--chip", "0"},
        {"--chip", "12a"},
        {"--from", "8H8D"},
        {"--from", "Panel8H8D"},
        {"--from", "EditHex"},
        {"--format", "xml"},
        {"--standard"},
        {"--chip", "1", "--chip", "2"},
        {"--chip=1", "--standard=8B"},
        {"--verbose"},
        {"-x"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliOptions o = ParseCommandLine(args, Catalogue());
        EXPECT_EQ(o.command, CliCommand::UsageError);
        EXPECT_FALSE(o.error.empty());
    }
}

TEST(ConvertCommandLine, InformationCommands) {
    EXPECT_EQ(ParseCommandLine({"--help"}, Catalogue()).command, CliCommand::Help);
    EXPECT_EQ(ParseCommandLine({"--version"}, Catalogue()).command, CliCommand::Version);
    EXPECT_EQ(ParseCommandLine({"--list-standards"}, Catalogue()).command, CliCommand::ListStandards);

    // The first line shows the right-aligned position. The 43 line ends are one for each standard,
    // the last included, so the text form has no heading even though the final argument is true.
    const std::string listing = StandardsListing(Catalogue(), OutputFormat::Text, ',', true);
    EXPECT_EQ(listing.substr(0, listing.find('\n')), " 1  1         Unique 125 kHz (EM4100)");
    EXPECT_NE(listing.find("\n13  50,51     Mifare Ultralight Nano 7B 40B\n"), std::string::npos);
    EXPECT_NE(listing.find("\n21  36,37,38  NTAG213 7B 144B\n"), std::string::npos);
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 43);
}

TEST(ConvertEscaping, JsonStringsStayValidForAnyInput) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"12,34", "\"12,34\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {std::string("\x01\t", 2), "\"\\u0001\\u0009\""},
        {"Zbli\xC5\xBC", "\"Zbli\xC5\xBC\""}, // valid UTF-8 passes unchanged
        {"\xFF"
         "A\xC5",
         "\"\\ufffdA\\ufffd\""},                       // invalid bytes and a cut sequence become U+FFFD
        {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""}, // an encoded surrogate is not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        std::string out;
        AppendJsonString(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

// A comma, a quote, a carriage return or a line feed makes the field quoted, and inner quotes are
// doubled. Leading zeros alone do not, and an empty field stays empty rather than becoming a pair
// of quotes.
TEST(ConvertEscaping, CsvQuotesOnlyWhereNeeded) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"0012345678", "0012345678"},
        {"052,22136", "\"052,22136\""},
        {"say \"x\"", "\"say \"\"x\"\"\""},
        {"a\r\nb", "\"a\r\nb\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendCsvField(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

// Fields are looked at eight characters at a time: one character of each kind at every place of texts of every
// length around one and two words must be found (or left alone) exactly as a look at each character would.
TEST(ConvertEscaping, EveryPlaceOfShortAndLongTextsIsLookedAt) {
    struct Probe {
        std::string character;
        bool csvQuotes;
        std::string json;
    };
    // The two formats disagree on purpose: a comma needs quotes in CSV but is plain in JSON, while
    // a backslash is the reverse. 1F and the space stand on either side of the limit below which
    // JSON must escape.
    const Probe probes[] = {
        {",", true, ","},
        {"\"", true, "\\\""},
        {"\r", true, "\\u000d"},
        {"\n", true, "\\u000a"},
        {"\\", false, "\\\\"},
        {std::string(1, '\x1f'), false, "\\u001f"},
        {"+", false, "+"}, // just below ","
        {"-", false, "-"}, // just above it
        {" ", false, " "},
        {"\x7f", false, "\x7f"},
        {"\xC3\xA9", false, "\xC3\xA9"}, // a two-byte character passes whole
        {"\xC3", false, "\\ufffd"},      // a cut one does not
    };
    // 27 characters, none of which either format has to escape, so whatever is changed in the
    // output comes from the probe. Lengths up to 18 reach two characters past the second word of
    // eight.
    const std::string plain = "0123456789ABCDEFx0123456789";
    for (std::size_t length = 1; length <= 18; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const Probe& p : probes) {
                const std::string before = plain.substr(0, at);
                // Empty when the probe stands at the last place. The probe replaces one character,
                // so a two-byte probe makes the text one byte longer than `length`.
                const std::string after = plain.substr(at + 1, length - at - 1);
                const std::string text = before + p.character + after;
                SCOPED_TRACE(testing::Message() << "length " << length << ", place " << at << ", character "
                                                << static_cast<int>(static_cast<unsigned char>(p.character[0])));
                std::string csv;
                AppendCsvField(csv, text);
                // The quote is the one probe that CSV also changes inside the field: "01\"3" is
                // expected as "01\"\"3" between outer quotes.
                std::string quoted = text;
                if (p.character == "\"") {
                    quoted.insert(at, "\"");
                }
                EXPECT_EQ(csv, p.csvQuotes ? "\"" + quoted + "\"" : text);
                std::string json;
                AppendJsonString(json, text);
                EXPECT_EQ(json, "\"" + before + p.json + after + "\"");
            }
        }
        // The same length with no probe, so that quoting a field needlessly is noticed as well.
        std::string csv;
        AppendCsvField(csv, plain.substr(0, length));
        EXPECT_EQ(csv, plain.substr(0, length));
    }
}

TEST(Converter, JsonObjectHasKeysInOrderAndEveryField) {
    Converter converter(Catalogue(), 0, FieldId::EditHex, OutputFormat::Json);
    std::string out;
    EXPECT_TRUE(converter.convert("0012345678", out));
    // The start is compared exactly because the order of the keys is part of the format; later
    // fields are looked up by fragments.
    const std::string start = "{\"input\":\"0012345678\",\"ok\":true,\"standard\":\"Unique 125 kHz (EM4100)\","
                              "\"chipType\":1,\"from\":\"Hex\",\"fields\":{\"Dane\":{\"text\":";
    EXPECT_EQ(out.substr(0, start.size()), start);
    // 12345678h is 305419896, of which the last eight digits are 05419896. In WEG32AR, 5634h is
    // 22068 and 1200h is 4608, written with five digits each.
    EXPECT_NE(out.find(",\"8H8D\":{\"text\":\"05419896\",\"hint\":\"12345678h\"},"), std::string::npos);
    EXPECT_NE(out.find(",\"WEG32AR\":{\"text\":\"22068,04608\",\"hint\":\"5634h,1200h\"}},"
                       "\"W26\":\"268ACF1\",\"W34\":\"22468ACF1\"}\n"),
              std::string::npos);
    // One object on one line, closed by its line end, so that several values can be read line by
    // line.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST(Converter, EveryValueStartsFromAFreshWindow) {
    // A value typed after another must not see the first one's code (the EM4100 template would differ).
    Converter converter(Catalogue(), 0, FieldId::Edit8H10D, OutputFormat::Csv);
    std::string first;
    std::string second;
    ASSERT_TRUE(converter.convert("12345678", first));
    // The same converter is used again on purpose; a new one would hide anything left over from
    // the first value.
    ASSERT_TRUE(converter.convert("12345678", second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.substr(0, 14), "12345678,true,");
    // 12345678 is BC614Eh, here behind the bytes 02 and 00; the next column holds the same five
    // bytes in reverse order.
    EXPECT_NE(first.find(",0200BC614E,4E61BC0002,"), std::string::npos);
}

// A value that cannot be read still gets its row, marked false, so rows keep matching the input;
// the reason comes separately from readError.
TEST(Converter, UnreadableValueIsReportedButStillShown) {
    Converter converter(Catalogue(), 0, FieldId::Edit8H10D, OutputFormat::Csv);
    std::string out;
    EXPECT_FALSE(converter.convert("abc", out));
    EXPECT_EQ(out.substr(0, 10), "abc,false,");
    EXPECT_EQ(converter.readError("abc"), "codarvine-convert: cannot read \"abc\" as 8H10D");
    EXPECT_EQ(converter.header().substr(0, 30), "input,ok,Dane,Hex,HexR,6H8D,6H");
}

} // namespace
} // namespace codarvine
