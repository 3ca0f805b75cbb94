// Proxmark3 JSON dumps: "Created", "FileType" and a "Card" object holding the UID in hexadecimal digits.
#include "conversion/jsontext.h"
#include "conversion/tagdumpparts.h"

#include <array>

namespace codarvine::dumpparts {

namespace {

constexpr DumpFormat kFormat = DumpFormat::Proxmark3Json;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// A string member of `object`: nullptr when missing; an error when it is there but no string.
std::variant<const JsonValue*, DumpError> StringMember(const JsonValue& object, std::string_view key,
                                                       std::string_view path) {
    // A missing member comes back as a null pointer, not as an error, so the caller tests for
    // DumpError first and for nullptr second. The pointer leads into `object`, which must outlive
    // it.
    const JsonValue* value = object.member(key);
    if (value != nullptr && value->kind != JsonValue::Kind::String) {
        return Error(kFormat, value->line, path, "the value is no text in double quotes");
    }
    return value;
}

// The NTAG or Ultralight entry of the chip's GET_VERSION answer: vendor 04 (NXP), product type 04 NTAG or 03
// Ultralight EV1, then the storage size byte.
std::int32_t Type2ChipTypeOfVersion(const JsonValue& card) {
    // A missing or unusable Version is no error: the result is 0, and ChooseUidStandard then
    // decides without a chip type. The reason ReadDumpHex gives in `why` is dropped for the same
    // reason.
    const JsonValue* version = card.member("Version");
    if (version == nullptr || version->kind != JsonValue::Kind::String) {
        return 0;
    }
    std::string why;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadDumpHex(version->text, why);
    // The size test comes before the indexing, here and below, so that bytes 1 to 6 are known to
    // exist.
    if (!bytes || bytes->size() != 8 || (*bytes)[1] != 0x04) {
        return 0;
    }
    const std::uint8_t product = (*bytes)[2];
    const std::uint8_t subtype = (*bytes)[3];
    const std::uint8_t storage = (*bytes)[6];
    struct VersionEntry {
        std::uint8_t product;
        std::uint8_t subtype;
        std::uint8_t storage;
        std::int32_t chipType;
    };
    // All three bytes are needed to tell entries apart: storage 13h is chip type 40 with subtype
    // 02 but 44 with subtype 05, and 0Bh is 34 or 52 depending on the product. An answer of 00 04
    // 04 02 01 00 0F 03 has product 04, subtype 02 and storage 0F, which gives 36.
    static constexpr std::array<VersionEntry, 9> kVersions{{
        {0x04, 0x01, 0x0B, 34}, // NTAG210
        {0x04, 0x01, 0x0E, 35}, // NTAG212
        {0x04, 0x02, 0x0F, 36}, // NTAG213
        {0x04, 0x02, 0x11, 39}, // NTAG215
        {0x04, 0x02, 0x13, 40}, // NTAG216
        {0x04, 0x05, 0x13, 44}, // NTAG I2C 1K
        {0x04, 0x05, 0x15, 45}, // NTAG I2C 2K
        {0x03, 0x01, 0x0B, 52}, // Ultralight EV1 48 bytes
        {0x03, 0x01, 0x0E, 54}, // Ultralight EV1 128 bytes
    }};
    for (const VersionEntry& entry : kVersions) {
        if (entry.product == product && entry.subtype == subtype && entry.storage == storage) {
            return entry.chipType;
        }
    }
    return 0;
}

// Tells the Classic sizes apart, which the FileType does not do. "18" gives 4K and "09" Mini; any
// other text, such as "08", and a missing SAK give 1K, so this step never refuses a dump.
NfcFamily ClassicFamilyOfSak(const JsonValue& card) {
    const JsonValue* sak = card.member("SAK");
    if (sak == nullptr || sak->kind != JsonValue::Kind::String) {
        return NfcFamily::Classic1K;
    }
    const std::string value = Lower(sak->text);
    if (value == "18") {
        return NfcFamily::Classic4K;
    }
    return value == "09" ? NfcFamily::ClassicMini : NfcFamily::Classic1K;
}

} // namespace

// Checks the file from the outside in: JSON, root object, FileType, Card, family, UID, standard.
// The first check that fails decides the message. The result is a DumpedTag or a DumpError, never
// NotADump, since the caller has already settled on this format.
TagDump ReadProxmark3Dump(std::string_view fileText) {
    // Owns the whole tree: root, fileType, card and uid all refer into it, so it has to live until
    // the function returns.
    const JsonReading json = ReadJson(fileText);
    if (!json.ok) {
        return Error(kFormat, json.errorLine, {}, "not JSON: " + json.error);
    }
    const JsonValue& root = json.value;
    if (root.kind != JsonValue::Kind::Object) {
        return Error(kFormat, root.line, {}, "a Proxmark3 dump is one JSON object");
    }
    const auto fileTypeMember = StringMember(root, "FileType", "FileType");
    if (const auto* error = std::get_if<DumpError>(&fileTypeMember)) {
        return *error;
    }
    const JsonValue* fileType = std::get<const JsonValue*>(fileTypeMember);
    // A key that is absent has no line, hence 0; DescribeDumpError then leaves the line number
    // out.
    if (fileType == nullptr) {
        return Error(kFormat, 0, "FileType", "no FileType: not a Proxmark3 dump this program reads");
    }
    const JsonValue* card = root.member("Card");
    if (card == nullptr || card->kind != JsonValue::Kind::Object) {
        return Error(kFormat, card != nullptr ? card->line : 0, "Card", "no Card object with the card's UID");
    }
    const std::string type = Lower(fileType->text);
    // Comes before the family choice and the UID check, so that an iClass card gets its own
    // message instead of the general refusal or "no UID". A CSN is enough by itself, whatever the
    // FileType says, and the error points at it when there is one.
    if (type == "iclass" || card->member("CSN") != nullptr) {
        const JsonValue* csn = card->member("CSN");
        return Error(kFormat, csn != nullptr ? csn->line : fileType->line, csn != nullptr ? "Card.CSN" : "FileType",
                     "an iClass card: its CSN is no code of a standard this program converts");
    }
    // These defaults stand for "14a", which passes through the chain below without a branch of its
    // own. The chip type is filled in for "mfu" only.
    NfcFamily family = NfcFamily::Generic;
    std::int32_t type2ChipType = 0;
    if (type == "mfc v2" || type == "mfc v3" || type == "mfc" || type == "mfcard") {
        family = ClassicFamilyOfSak(*card);
    } else if (type == "mfu") {
        family = NfcFamily::Type2;
        type2ChipType = Type2ChipTypeOfVersion(*card);
    } else if (type == "mfdes") {
        family = NfcFamily::Desfire;
    } else if (type != "14a") {
        // EM4x05, T55x7, Hitag, ISO 15693 and the rest: their numbers are no code of the catalogue's standards.
        return Error(kFormat, fileType->line, "FileType",
                     "a " + fileType->text + " dump is not converted: no standard of this program has it");
    }
    const auto uidMember = StringMember(*card, "UID", "Card.UID");
    if (const auto* error = std::get_if<DumpError>(&uidMember)) {
        return *error;
    }
    const JsonValue* uid = std::get<const JsonValue*>(uidMember);
    if (uid == nullptr) {
        return Error(kFormat, card->line, "Card.UID", "no UID in the Card object");
    }
    std::string why;
    std::optional<std::vector<std::uint8_t>> bytes = ReadDumpHex(uid->text, why);
    if (!bytes) {
        return Error(kFormat, uid->line, "Card.UID", why);
    }
    // The number of UID bytes takes part in the choice along with family and chip type. A chipType
    // of 0 means that no standard fits, and `problem` then holds the text for the user.
    const UidStandard standard = ChooseUidStandard(family, type2ChipType, bytes->size());
    if (standard.chipType == 0) {
        return Error(kFormat, uid->line, "Card.UID", standard.problem);
    }
    return DumpedTag{kFormat, standard.chipType, std::move(*bytes)};
}

} // namespace codarvine::dumpparts
