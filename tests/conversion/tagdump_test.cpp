// Tag dumps of other tools: each file text below is what the tool saves, cut to the lines that matter; a good dump
// must give the standard and code bytes a reader gives for that tag, and a damaged one an error naming its line.
#include "conversion/tagdump.h"

#include "chiptypes/hextext.h"
#include "conversion/chipcatalogue.h"
#include "conversion/dumpintake.h"
#include "conversion/jsontext.h"
#include "conversion/readerintake.h"
#include "conversion/standardselection.h"
#include "conversion/typing.h"
#include "windowfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace codarvine {
namespace {

// Feeds dump texts to ReadTagDump, whose result is a tag, bare Wiegand data, an error, or the
// finding that the text is no dump, and checks which of these comes back. Good and damaged dumps
// are kept in tables, so a new case is normally a new row and not a new test. Further tests carry
// the result on: TakeInReaderTag or TakeInDumpedWiegand puts it into a FieldModel that StartUp has
// prepared, and the fields are compared. The JSON reader and the wording of errors are also tested
// on their own.
struct GoodDump {
    const char* what;
    const char* text;
    DumpFormat format;
    // Looked up in the catalogue with FindEntryByChipType; it is not the index of an entry.
    std::int32_t chipType;
    // Upper-case hex without spaces, as HexText writes it. It is not always the file's own data:
    // an EM4100 row holds the 8-byte frame made from 5 ID bytes, an NFC row the bare UID without
    // check bytes, an iButton row all 8 ROM bytes with the CRC.
    const char* codeBytes;
};

// The first row's frame can be followed by hand. Nine 1 bits come first, then each digit of
// 0123456789 as four bits and an even parity bit: 0 gives 00000, 1 gives 00011, 2 gives 00101. The
// column parities are the XOR of all ten digits, here 0001, and a 0 stop bit ends the frame, so
// the last byte is 0100 0010, or 42. Other rows hold data that must stay out of the code bytes,
// such as block 0 of a Mifare card or the Sram Data line of a DS1992.
const GoodDump kGoodDumps[] = {
    {"EM4100 key: the reader's 64-bit frame of the 5 ID bytes",
     "Filetype: Flipper RFID key\nVersion: 1\n# Key type can be EM4100, H10301, ...\nKey type: EM4100\n"
     "Data: 01 23 45 67 89\n",
     DumpFormat::FlipperRfid, 1, "FF80653254C7C642"},
    {"EM4100 at 32 clocks a bit, Windows line ends, byte order mark",
     "\xEF\xBB\xBF"
     "Filetype: Flipper RFID key\r\nVersion: 1\r\nKey type: EM4100/32\r\nData: 0A 1B 2C 3D 4E\r\n",
     DumpFormat::FlipperRfid, 1, "FF8283B9706DA7B4"},
    {"NTAG215 in a version 4 file",
     "Filetype: Flipper NFC device\nVersion: 4\nDevice type: NTAG/Ultralight\nUID: 04 A7 8B 62 C2 1B 90\n"
     "ATQA: 00 44\nSAK: 00\nData format version: 2\nNTAG/Ultralight type: NTAG215\nPage 0: 04 A7 8B A0\n",
     DumpFormat::FlipperNfc, 39, "04A78B62C21B90"},
    {"NTAG216 named as the device type in a version 3 file",
     "Filetype: Flipper NFC device\nVersion: 3\nDevice type: NTAG216\nUID: 04 85 90 54 12 98 23\n",
     DumpFormat::FlipperNfc, 40, "04859054129823"},
    {"Ultralight EV1 of 48 bytes",
     "Filetype: Flipper NFC device\nVersion: 2\nDevice type: Mifare Ultralight 11\nUID: "
     "04 11 22 33 44 55 66\n",
     DumpFormat::FlipperNfc, 52, "04112233445566"},
    {"NTAG/Ultralight of a type the catalogue has no entry for: the NTAG entry",
     "Filetype: Flipper NFC device\nVersion: 4\nDevice type: NTAG/Ultralight\nUID: 04 11 22 33 44 55 66\n"
     "NTAG/Ultralight type: Unknown\n",
     DumpFormat::FlipperNfc, 9, "04112233445566"},
    {"Mifare Classic 1K, 4-byte UID",
     "Filetype: Flipper NFC device\nVersion: 4\nDevice type: Mifare Classic\nUID: CD 3D EF F2\nATQA: 00 04\n"
     "SAK: 08\nMifare Classic type: 1K\nBlock 0: CD 3D EF F2 ED 08 04 00 03 D9 7A CD 71 3B 68 90\n",
     DumpFormat::FlipperNfc, 2, "CD3DEFF2"},
    {"Mifare Classic 4K, 7-byte UID",
     "Filetype: Flipper NFC device\nVersion: 4\nDevice type: Mifare Classic\nUID: 04 01 02 03 04 05 06\n"
     "Mifare Classic type: 4K\n",
     DumpFormat::FlipperNfc, 27, "04010203040506"},
    {"DESFire", "Filetype: Flipper NFC device\nVersion: 2\nDevice type: Mifare DESFire\nUID: 04 B3 81 AF 40 21 90\n",
     DumpFormat::FlipperNfc, 8, "04B381AF402190"},
    {"ISO 14443-4A card: the generic 7-byte entry",
     "Filetype: Flipper NFC device\nVersion: 4\nDevice type: ISO14443-4A\nUID: 04 48 6A 32 33 58 80\n",
     DumpFormat::FlipperNfc, 3, "04486A32335880"},
    {"UID-only file of version 3: the generic 4-byte entry",
     "Filetype: Flipper NFC device\nVersion: 3\nDevice type: UID\nUID: 1A 2B 3C 4D\nATQA: 00 04\nSAK: 08\n",
     DumpFormat::FlipperNfc, 2, "1A2B3C4D"},
    {"iButton version 2, DS1992 with its memory after the ROM",
     "Filetype: Flipper iButton key\nVersion: 2\nProtocol: DS1992\nRom Data: 08 DE AD BE EF FA CE 4E\n"
     "Sram Data: 4E 65 76 65\n",
     DumpFormat::FlipperIButton, 15, "08DEADBEEFFACE4E"},
    {"iButton version 1, Dallas key of family 01",
     "Filetype: Flipper iButton key\nVersion: 1\n# Key type can be Cyfral, Dallas or Metakom\nKey type: Dallas\n"
     "Data: 01 A2 B3 C4 D5 E6 F7 3D\n",
     DumpFormat::FlipperIButton, 13, "01A2B3C4D5E6F73D"},
    {"Proxmark3 Mifare Classic 1K",
     R"({
  "Created": "proxmark3",
  "FileType": "mfc v2",
  "Card": {
    "UID": "23AD7C86",
    "ATQA": "0400",
    "SAK": "08"
  },
  "blocks": { "0": "23AD7C86340804006263646566676869" }
})",
     DumpFormat::Proxmark3Json, 2, "23AD7C86"},
    {"Proxmark3 Mifare Classic 4K by its SAK",
     R"({"Created": "proxmark3", "FileType": "mfc v2", "Card": {"UID": "a1b2c3d4", "SAK": "18"}})",
     DumpFormat::Proxmark3Json, 26, "A1B2C3D4"},
    {"Proxmark3 Ultralight family dump of an NTAG213 by its version",
     R"({"Created": "proxmark3", "FileType": "mfu",
         "Card": {"UID": "04A78B62C21B90", "Version": "0004040201000F03", "TBO_0": "0000"}})",
     DumpFormat::Proxmark3Json, 36, "04A78B62C21B90"},
    {"Proxmark3 DESFire", R"({"Created": "proxmark3", "FileType": "mfdes", "Card": {"UID": "04B381AF402190"}})",
     DumpFormat::Proxmark3Json, 8, "04B381AF402190"},
};

TEST(TagDump, ReadsEachToolsFileIntoTheReadersStandardAndBytes) {
    const ChipCatalogue catalogue = BuildChipCatalogue();
    for (const GoodDump& row : kGoodDumps) {
        SCOPED_TRACE(row.what);
        // The result needs a name of its own: std::get_if returns a pointer into it, which would
        // dangle if the variant were a temporary.
        const TagDump dump = ReadTagDump(row.text);
        const auto* tag = std::get_if<DumpedTag>(&dump);
        // ASSERT and not EXPECT, since the lines below dereference the pointer. The text after it
        // is built only on failure and gives the reader's own error if there is one, which tells a
        // refused dump from one taken for something else.
        ASSERT_NE(tag, nullptr) << (std::holds_alternative<DumpError>(dump)
                                        ? DescribeDumpError(std::get<DumpError>(dump))
                                        : std::string("no tag"));
        EXPECT_EQ(tag->format, row.format);
        EXPECT_EQ(tag->chipType, row.chipType);
        // A negative index means that the catalogue has no such entry. This ties the numbers in
        // the table to real entries, so a chip type dropped from the catalogue fails here even if
        // the dump reader still returns it.
        EXPECT_GE(FindEntryByChipType(catalogue, tag->chipType), 0);
        EXPECT_EQ(HexText(tag->codeBytes), row.codeBytes);
    }
}

// Goes one step further than the table test: the code bytes pass through TakeInReaderTag, so both
// halves must agree on their layout. For EM4100 the 5 ID bytes become a frame and must come out as
// the same ten digits.
TEST(TagDump, ADumpedTagTakenInAsTheReadersShowsTheCodeTheToolShowed) {
    struct Row {
        const char* text;
        const char* editHex;
    };
    // The iButton row shows the CRC being dropped: 8 ROM bytes go in, but the field shows 14
    // digits, without the final 3D. The second EM4100 row starts with FE, so that IDs with their
    // top bits set are covered too.
    const Row rows[] = {
        {"Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\nData: 01 23 45 67 89\n", "0123456789"},
        {"Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\nData: FE DC BA 98 76\n", "FEDCBA9876"},
        {"Filetype: Flipper iButton key\nVersion: 1\nKey type: Dallas\nData: 01 A2 B3 C4 D5 E6 F7 3D\n",
         "01A2B3C4D5E6F7"},
        {"Filetype: Flipper NFC device\nVersion: 4\nDevice type: NTAG/Ultralight\nUID: 04 A7 8B 62 C2 1B 90\n"
         "NTAG/Ultralight type: NTAG213\n",
         "04A78B62C21B90"},
        {R"({"Created": "proxmark3", "FileType": "mfc v2", "Card": {"UID": "23AD7C86", "SAK": "08"}})", "23AD7C86"},
    };
    const ChipCatalogue catalogue = BuildChipCatalogue();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const TagDump dump = ReadTagDump(row.text);
        const auto* tag = std::get_if<DumpedTag>(&dump);
        ASSERT_NE(tag, nullptr);
        // A fresh model for each row, so that no value or standard left by the row before can make
        // this one pass.
        FieldModel model;
        StartUp(model, catalogue);
        ASSERT_TRUE(TakeInReaderTag(model, catalogue, tag->chipType, tag->codeBytes));
        EXPECT_EQ(model.text(FieldId::EditHex), row.editHex);
    }
}

// H10301 has a result type of its own because the file holds 24 data bits and no tag code.
TEST(TagDump, TakesAnH10301KeyAsItsWiegand26DataBits) {
    const TagDump dump = ReadTagDump("Filetype: Flipper RFID key\nVersion: 1\nKey type: H10301\nData: 7B 11 D7\n");
    const auto* wiegand = std::get_if<DumpedWiegand>(&dump);
    ASSERT_NE(wiegand, nullptr);
    EXPECT_EQ(wiegand->width, WiegandWidth::W26);
    // 7B is 123 and 11D7 is 4567; the facility takes the upper 8 of the 24 bits. Parity is not
    // part of dataBits.
    EXPECT_EQ(wiegand->dataBits, (123U << 16) | 4567U); // facility 123, card 4567
    // The encoder adds the two parity bits. The upper 12 data bits, 7B1, have seven ones, so the
    // leading even parity bit is 1; the lower 12, 1D7, also have seven, so the trailing odd parity
    // bit is 0. That gives 2000000 + 2 * 7B11D7 = 2F623AE.
    EXPECT_EQ(EncodeWiegandFrame(wiegand->width, wiegand->dataBits), "2F623AE");
}

// NotADump is kept apart from DumpError so that plain lists of codes are not reported as damaged
// files. The word Filetype alone does not make a dump: it needs its colon, and a commented-out
// header does not count.
TEST(TagDump, LeavesTextThatIsNoDumpToBeReadAsLines) {
    for (const char* text : {"", "\n\n", "0123456789\n04A1B2C3\n", "Filetype is a word\n", "# Filetype: x\n12\n"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(std::holds_alternative<NotADump>(ReadTagDump(text)));
    }
}

struct BadDump {
    const char* what;
    const char* text;
    // Counted from 1. It is 0 where no line can be blamed, as for a Device type, UID or Data line
    // that is absent altogether.
    int line;
    // The key as the file spells it; for JSON the path with a dot, such as Card.UID.
    const char* key;
    const char* message; // a part of the message
};

// Some rows pass all checks but one, so keep that when editing them. "01 2 345 67 89" has the
// right ten digits and only its grouping is wrong. A ROM of zeros has a matching CRC, since the
// CRC of zeros is 00, so the family code must be what refuses it. The ROM starting with 08 is the
// one accepted as a DS1992 in the good table; here it contradicts the DS1990 named in the file.
const BadDump kBadDumps[] = {
    {"a Flipper file without a tag", "Filetype: Flipper NFC device\nVersion: 4\n", 0, "Device type", "no Device type"},
    {"no UID line", "Filetype: Flipper NFC device\nVersion: 4\nDevice type: ISO14443-3A\nATQA: 00 44\n", 0, "UID",
     "no UID"},
    {"no Data line", "Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\n", 0, "Data", "no Data"},
    {"a key type no standard has", "Filetype: Flipper RFID key\nVersion: 1\nKey type: Indala26\nData: 01 02 03 04\n", 3,
     "Key type", "Indala26 is not converted"},
    {"HID Prox", "Filetype: Flipper RFID key\nVersion: 1\nKey type: HIDProx\nData: 01 02 03 04 05 06\n", 3, "Key type",
     "not converted"},
    {"EM4100 data one byte short", "Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\nData: 01 23 45 67\n", 4,
     "Data", "5 bytes, this has 4"},
    {"odd hex digits", "Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\nData: 01 23 45 67 8\n", 4, "Data",
     "odd number"},
    {"a digit lost inside a pair", "Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\nData: 01 2 345 67 89\n",
     4, "Data", "splits a pair"},
    {"a letter that is no digit",
     "Filetype: Flipper NFC device\nVersion: 4\nDevice type: NTAG/Ultralight\n"
     "UID: 04 A7 8B 62 C2 1B 9O\n",
     4, "UID", "'O' is no hexadecimal digit"},
    {"a 10-byte UID",
     "Filetype: Flipper NFC device\nVersion: 4\nDevice type: ISO14443-4A\n"
     "UID: 04 01 02 03 04 05 06 07 08 09\n",
     4, "UID", "10-byte UID"},
    {"a 5-byte UID", "Filetype: Flipper NFC device\nVersion: 4\nDevice type: ISO14443-3A\nUID: 04 01 02 03 04\n", 4,
     "UID", "5 bytes"},
    {"an NTAG with a 4-byte UID",
     "Filetype: Flipper NFC device\nVersion: 4\nDevice type: NTAG/Ultralight\nUID: 04 01 02 03\n", 4, "UID",
     "7-byte UID"},
    {"a card of another kind",
     "Filetype: Flipper NFC device\nVersion: 4\nDevice type: ISO15693-3\n"
     "UID: E0 04 01 50 12 34 56 78\n",
     3, "Device type", "not converted"},
    {"two files run together",
     "Filetype: Flipper NFC device\nVersion: 4\nDevice type: ISO14443-3A\n"
     "UID: 04 01 02 03\nUID: 04 01 02 05\n",
     5, "UID", "second UID line"},
    {"a damaged line", "Filetype: Flipper NFC device\nVersion: 4\nDevice type: ISO14443-3A\nUID 04 01 02 03\n", 4, "",
     "no ':'"},
    {"a version this program does not know",
     "Filetype: Flipper RFID key\nVersion: 2\nKey type: EM4100\n"
     "Data: 01 23 45 67 89\n",
     2, "Version", "version 2"},
    {"another Flipper file", "Filetype: Flipper SubGhz Key File\nVersion: 1\n", 1, "Filetype", "not a tag dump"},
    {"a 1-Wire CRC that does not match",
     "Filetype: Flipper iButton key\nVersion: 2\nProtocol: DS1990\nRom Data: 01 A2 B3 C4 D5 E6 F7 3E\n", 4, "Rom Data",
     "CRC-8"},
    {"a 1-Wire ROM of zeros",
     "Filetype: Flipper iButton key\nVersion: 1\nKey type: Dallas\n"
     "Data: 00 00 00 00 00 00 00 00\n",
     4, "Data", "family code 00"},
    {"a DS1990 file holding another family's ROM",
     "Filetype: Flipper iButton key\nVersion: 2\nProtocol: DS1990\nRom Data: 08 DE AD BE EF FA CE 4E\n", 4, "Rom Data",
     "not that of a DS1990"},
    {"a 1-Wire ROM a byte short",
     "Filetype: Flipper iButton key\nVersion: 1\nKey type: Dallas\n"
     "Data: 01 A2 B3 C4 D5 E6 F7\n",
     4, "Data", "8 bytes"},
    {"a Cyfral key", "Filetype: Flipper iButton key\nVersion: 1\nKey type: Cyfral\nData: A1 B2\n", 3, "Key type",
     "Cyfral keys are not converted"},
    {"a Metakom key", "Filetype: Flipper iButton key\nVersion: 2\nProtocol: Metakom\nData: A1 B2 C3 D4\n", 3,
     "Protocol", "Metakom keys are not converted"},
    {"an iClass dump",
     "{\n  \"Created\": \"proxmark3\",\n  \"FileType\": \"iclass\",\n  \"Card\": {\n"
     "    \"CSN\": \"9655A400F8FF12E0\"\n  }\n}\n",
     5, "Card.CSN", "iClass"},
    {"an EM4x05 dump", "{\"Created\": \"proxmark3\",\n\"FileType\": \"em4x05\",\n\"Card\": {\"UID\": \"1A2B3C4D\"}}", 2,
     "FileType", "em4x05 dump is not converted"},
    {"a Proxmark3 dump without the UID", "{\"Created\": \"proxmark3\", \"FileType\": \"mfc v2\",\n\"Card\": {}}", 2,
     "Card.UID", "no UID"},
    {"a UID of odd digits",
     "{\"Created\": \"proxmark3\", \"FileType\": \"mfc v2\",\n\"Card\": {\n\"UID\": \"23AD7C8\"}}", 3, "Card.UID",
     "odd number"},
    {"a UID that is a number", "{\"Created\": \"proxmark3\", \"FileType\": \"mfu\", \"Card\": {\"UID\": 4}}", 1,
     "Card.UID", "no text"},
    {"a cut JSON file", "{\"Created\": \"proxmark3\",\n\"FileType\": \"mfc v2\",\n\"Card\": {\"UID\": \"23AD7C86\"", 3,
     "", "not JSON"},
    {"JSON of another program", "{\"name\": \"door\"}", 0, "FileType", "no FileType"},
};

TEST(TagDump, NamesTheLineOrKeyOfEveryDamagedOrUnconvertedDump) {
    for (const BadDump& row : kBadDumps) {
        SCOPED_TRACE(row.what);
        const TagDump dump = ReadTagDump(row.text);
        const auto* error = std::get_if<DumpError>(&dump);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->line, row.line);
        EXPECT_EQ(error->key, row.key);
        // Line and key must match exactly, but only a fragment of the message is searched for, so
        // the wording around it may change without touching the table.
        EXPECT_NE(error->message.find(row.message), std::string::npos) << error->message;
    }
}

TEST(TagDump, EverySingleDigitChangeOfAnIButtonRomIsRefused) {
    // The CRC-8 catches every one-digit error, so a typo in a hand-edited file never becomes another key.
    const std::string rom = "01 A2 B3 C4 D5 E6 F7 3D";
    for (std::size_t i = 0; i < rom.size(); ++i) {
        // Writing over a space would add a digit and test the pair grouping, not the CRC.
        if (rom[i] == ' ') {
            continue;
        }
        // A std::string and not the bare literal, because a range-for over a literal would also
        // visit its terminating zero.
        for (const char digit : std::string("0123456789ABCDEF")) {
            // Putting the same digit back gives the valid ROM again, which is rightly accepted.
            // That leaves 15 changes at each of 16 digits, 240 dumps in all.
            if (digit == rom[i]) {
                continue;
            }
            std::string changed = rom;
            changed[i] = digit;
            SCOPED_TRACE(changed);
            const TagDump dump =
                ReadTagDump("Filetype: Flipper iButton key\nVersion: 1\nKey type: Dallas\nData: " + changed + "\n");
            ASSERT_TRUE(std::holds_alternative<DumpError>(dump));
        }
    }
}

TEST(TagDump, DescribesAnErrorWithItsFileLineAndKey) {
    EXPECT_EQ(
        DescribeDumpError({DumpFormat::FlipperNfc, 6, "UID", "a 10-byte UID: no standard of this program has one"}),
        "Flipper NFC file, line 6 (UID): a 10-byte UID: no standard of this program has one");
    EXPECT_EQ(DescribeDumpError({DumpFormat::Proxmark3Json, 0, "Card.UID", "no UID in the Card object"}),
              "Proxmark3 dump, Card.UID: no UID in the Card object");
}

TEST(JsonText, ReadsNestedValuesAndNamesTheLineOfAFault) {
    const JsonReading good = ReadJson("{\"a\": [1, -2.5e3, true, null],\n \"b\": {\"c\": \"x\\\"\\u00e9\"}}");
    ASSERT_TRUE(good.ok) << good.error;
    ASSERT_NE(good.value.member("a"), nullptr);
    EXPECT_EQ(good.value.member("a")->items.size(), 4U);
    // Numbers keep the spelling of the file, here with the exponent, and are not turned into a
    // value and back.
    EXPECT_EQ(good.value.member("a")->items[1].text, "-2.5e3");
    const JsonValue* c = good.value.member("b")->member("c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->text, "x\"\xC3\xA9");
    // Each value remembers its line, which is what lets a dump error point at a JSON key.
    EXPECT_EQ(c->line, 2);

    struct Row {
        const char* text;
        int line;
    };
    for (const Row& row : {Row{"{\"a\": 1,\n}", 2}, Row{"{\"a\" 1}", 1}, Row{"[1, 2", 1}, Row{"{\"a\": tru}", 1},
                           Row{"{} {}", 1}, Row{"\n\n\"open", 3}, Row{"", 1}}) {
        SCOPED_TRACE(row.text);
        const JsonReading bad = ReadJson(row.text);
        EXPECT_FALSE(bad.ok);
        EXPECT_EQ(bad.errorLine, row.line);
        EXPECT_FALSE(bad.error.empty());
    }
    // The brackets balance, so this is well-formed JSON and the depth alone is the reason to
    // refuse it.
    EXPECT_FALSE(ReadJson(std::string(1000, '[') + std::string(1000, ']')).ok); // refused, not a stack overflow
}

} // namespace
} // namespace codarvine

namespace codarvine {
namespace {

// A key that only carries Wiegand data goes in as its facility and card typed into WEG24A under EM4100: the 24 data
// bits are the code's last six digits, and EM4100 fills the leading ones with 0200 as for a pair the user types.
TEST(DumpedWiegandIntake, TheKeysPairTypedIntoWeg24aGivesItsCode) {
    struct Case {
        std::uint32_t dataBits;
        const char* pair;
        const char* hex;
        const char* decimal; // 8H10D
    };
    // 8H10D is the decimal value of the last eight hex digits, padded to ten: 007B11D7 is 123 *
    // 65536 + 4567 = 8065495. The 02 in front does not enter into it. The other rows are the
    // largest pair and one with facility 0.
    const Case cases[] = {
        {0x7B11D7, "123,4567", "02007B11D7", "0008065495"},
        {0xFFFFFF, "255,65535", "0200FFFFFF", "0016777215"},
        {0x000001, "0,1", "0200000001", "0000000001"},
    };
    const ChipCatalogue catalogue = BuildChipCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        const DumpedWiegand key{DumpFormat::FlipperRfid, WiegandWidth::W26, c.dataBits};
        EXPECT_EQ(DumpedWiegandPair(key), c.pair);
        FieldModel model;
        StartUp(model, catalogue);
        // Starts from another standard on purpose, so that the name check below proves that taking
        // in the key switches to EM4100.
        SelectStandard(model, catalogue, FindEntryByName(catalogue, "Mifare 4B"));
        ASSERT_TRUE(TakeInDumpedWiegand(model, catalogue, key));
        EXPECT_EQ(catalogue[static_cast<std::size_t>(model.standardIndex)].Name, "Unique 125 kHz (EM4100)");
        EXPECT_EQ(model.text(FieldId::EditHex), c.hex);
        EXPECT_EQ(model.text(FieldId::Edit8H10D), c.decimal);
    }
}

TEST(DumpedWiegandIntake, AWidthOtherThan26BitsLeavesTheModelAsItWas) {
    const ChipCatalogue catalogue = BuildChipCatalogue();
    FieldModel model;
    StartUp(model, catalogue);
    // Gives the model a value to lose; on an empty one, a refusal that cleared the fields could go
    // unnoticed.
    ASSERT_TRUE(EnterValue(model, FieldId::EditHex, "0012345678"));
    // Copied after the value is entered, so it holds the state that the refused call must leave
    // behind.
    const FieldModel before = model;
    EXPECT_FALSE(
        TakeInDumpedWiegand(model, catalogue, DumpedWiegand{DumpFormat::FlipperRfid, WiegandWidth::W34, 0x12345678}));
    EXPECT_EQ(model.text(FieldId::EditHex), before.text(FieldId::EditHex));
    // 12345678 in hex is 305419896, padded to ten digits. Checking this second field shows that
    // those derived from EditHex are left alone too.
    EXPECT_EQ(model.text(FieldId::Edit8H10D), "0305419896");
    EXPECT_EQ(model.standardIndex, before.standardIndex);
}

} // namespace
} // namespace codarvine
