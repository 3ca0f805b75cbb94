/*
 * Turns single values taken from a tag dump into bytes and into the catalogue's chip type numbers.
 * Chip type 0 means that none was found, and the reason goes into `why` or `problem`, except for a
 * chip name, where 0 stands alone. That 0 can be passed on as it is: ChooseUidStandard takes it as
 * a Type 2 chip whose model is not told. `why` is written only on failure, so its content says
 * nothing after a success.
 */
#include "conversion/tagdumpparts.h"

#include "chiptypes/hextext.h"
#include "conversion/codeformats.h"

#include <array>

namespace codarvine::dumpparts {

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Brings spellings of one name to a single key: "Mifare Ultralight 11" and "mifare_ultralight-11"
// both become "MIFAREULTRALIGHT11". Only ASCII letters are raised, without regard to the locale.
std::string UpperWithoutBlanks(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c == ' ' || c == '_' || c == '-') {
            continue;
        }
        out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return out;
}

struct FamilyEntry {
    std::uint8_t familyCode;
    std::int32_t chipType;
};

// The catalogue's Dallas entries by the family code that opens the ROM; another family is the plain "Dallas 8B".
constexpr std::array<FamilyEntry, 13> kOneWireFamilies{{
    {0x01, 13}, // DS1990, DS2401
    {0x02, 14}, // DS1991
    {0x08, 15}, // DS1992
    {0x2D, 24}, // DS2431
    {0x06, 16}, // DS1993
    {0x23, 25}, // DS2433
    {0x04, 17}, // DS1994
    {0x0A, 18}, // DS1995
    {0x0C, 19}, // DS1996
    {0x09, 20}, // DS1982
    {0x0B, 21}, // DS1985
    {0x0F, 22}, // DS1986
    {0x10, 23}, // DS1920
}};
constexpr std::int32_t kPlainDallas = 12;

} // namespace

DumpError Error(DumpFormat format, int line, std::string_view key, std::string message) {
    return DumpError{format, line, std::string(key), std::move(message)};
}

std::optional<std::vector<std::uint8_t>> ReadDumpHex(std::string_view text, std::string& why) {
    std::size_t digits = 0;
    std::size_t run = 0; // digits since the last blank: a blank may only fall between two pairs
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            // An odd run means that the blank came after half a byte. "0 4A1" stops here at its
            // first blank, although its four digits alone would pass the count below.
            if (run % 2 != 0) {
                why = "a blank splits a pair of hexadecimal digits";
                return std::nullopt;
            }
            run = 0;
            continue;
        }
        if (!IsHexDigit(c)) {
            why = std::string("'") + c + "' is no hexadecimal digit";
            return std::nullopt;
        }
        ++digits;
        ++run;
    }
    if (digits == 0) {
        why = "no bytes";
        return std::nullopt;
    }
    // Only the last run can still be odd here, since no blank follows it: "04 A" has three digits.
    if (digits % 2 != 0) {
        why = "an odd number of hexadecimal digits (" + std::to_string(digits) + "): one is missing or extra";
        return std::nullopt;
    }
    // The separators named here must stay the same blanks that the loop above lets through.
    std::optional<std::vector<std::uint8_t>> bytes = ParseHexBytes(text, " \t");
    if (!bytes) {
        why = "no bytes in hexadecimal digits";
    }
    return bytes;
}

// The length is judged before the family, so past the first two checks a UID has either 4 or 7
// bytes. `type2ChipType` counts for the Type2 family alone and is ignored for the others.
UidStandard ChooseUidStandard(NfcFamily family, std::int32_t type2ChipType, std::size_t length) {
    if (length == 10) {
        return {0, "a 10-byte UID: no standard of this program has one"};
    }
    if (length != 4 && length != 7) {
        return {0, "a UID of " + std::to_string(length) + " bytes: a UID has 4, 7 or 10"};
    }
    const bool seven = length == 7;
    switch (family) {
    case NfcFamily::Classic4K:
        return {seven ? 27 : 26, {}};
    case NfcFamily::ClassicMini:
        return {seven ? 3 : 28, {}};
    case NfcFamily::Type2:
        if (!seven) {
            return {0, "an NTAG or Mifare Ultralight has a 7-byte UID, this one has 4 bytes"};
        }
        // Entry 9 stands in when the dump gives no model; a model that is given wins.
        return {type2ChipType != 0 ? type2ChipType : 9, {}};
    case NfcFamily::Desfire:
        return {seven ? 8 : 2, {}};
    // Generic and Classic1K share the answer after the switch: 3 for seven bytes, 2 for four.
    case NfcFamily::Generic:
    case NfcFamily::Classic1K:
        break;
    }
    return {seven ? 3 : 2, {}};
}

std::int32_t Type2ChipTypeOfName(std::string_view name) {
    struct NameEntry {
        std::string_view name;
        std::int32_t chipType;
    };
    // The names must be written as UpperWithoutBlanks leaves them, in capitals without blanks,
    // underscores or hyphens, or they would never match. The whole key is compared, so
    // "ULTRALIGHT" does not catch longer names and the order of the entries is free.
    static constexpr std::array<NameEntry, 15> kNames{{
        {"NTAG203", 33},
        {"NTAG210", 34},
        {"NTAG212", 35},
        {"NTAG213", 36},
        {"NTAG215", 39},
        {"NTAG216", 40},
        {"NTAGI2C1K", 44},
        {"NTAGI2C2K", 45},
        {"NTAGI2CPLUS1K", 46},
        {"NTAGI2CPLUS2K", 47},
        {"MIFAREULTRALIGHT", 6},
        {"ULTRALIGHT", 6},
        {"MIFAREULTRALIGHTC", 7},
        {"MIFAREULTRALIGHT11", 52},
        {"MIFAREULTRALIGHT21", 54},
    }};
    const std::string key = UpperWithoutBlanks(name);
    for (const NameEntry& entry : kNames) {
        if (entry.name == key) {
            return entry.chipType;
        }
    }
    return 0;
}

std::vector<std::uint8_t> Em4100FrameBytes(const std::vector<std::uint8_t>& id) {
    // The chip type 1 frame: nine header bits, ten rows of four bits with even parity, column parity, stop bit.
    const std::string frame = Em4100FrameFromCode(1, HexText(id));
    // A frame text that cannot be parsed gives an empty vector, which a caller has to tell from
    // the frame's bytes by its size.
    return ParseHexBytes(frame).value_or(std::vector<std::uint8_t>{});
}

std::int32_t OneWireChipType(const std::vector<std::uint8_t>& rom, std::string& why) {
    if (rom.size() != 8) {
        why = "a 1-Wire ROM has 8 bytes, this one has " + std::to_string(rom.size());
        return 0;
    }
    // The CRC runs over the family code and the six bytes after it; the eighth byte is what it is
    // compared with.
    const std::uint8_t crc = OneWireCrc8(rom.data(), 7);
    if (crc != rom[7]) {
        why = "the CRC-8 of the ROM is " + HexText(std::array{crc}) + ", the last byte says " +
              HexText(std::array{rom[7]}) + ": a digit is wrong";
        return 0;
    }
    if (rom[0] == 0x00) {
        // A ROM of zeros passes the CRC: no device answers with family code 00.
        why = "family code 00: no 1-Wire device has it";
        return 0;
    }
    for (const FamilyEntry& entry : kOneWireFamilies) {
        if (entry.familyCode == rom[0]) {
            return entry.chipType;
        }
    }
    // An unlisted family is no failure: the ROM has passed its checks, so the result is not 0 and
    // `why` stays untouched.
    return kPlainDallas;
}

} // namespace codarvine::dumpparts
