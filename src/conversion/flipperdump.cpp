// Flipper Zero key files: "Key: value" lines under a "Filetype:" and a "Version:" line, '#' opening a comment.
#include "conversion/tagdumpparts.h"

#include "chiptypes/hextext.h"

#include <array>
#include <utility>
#include <variant>

namespace codarvine::dumpparts {

namespace {

// One "Key: value" line with its number counted from 1. Key and value are views into the file's
// text, which must outlive them.
struct FlipperLine {
    int number = 0;
    std::string_view key;
    std::string_view value;
};

// Removing '\r' as well lets files with CRLF line ends read like those with LF; a text of blanks
// alone gives an empty view.
std::string_view Trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The parsed lines with their format, which each error carries. Required lines are fetched with
// only(), which reports absence and contradiction, optional ones with find().
class FlipperFile {
public:
    FlipperFile(DumpFormat format, std::vector<FlipperLine> lines) : m_format(format), m_lines(std::move(lines)) {}

    DumpFormat format() const { return m_format; }

    // The one line of `key`; an error when there is none, or two that disagree (two files run together).
    std::variant<FlipperLine, DumpError> only(std::string_view key) const {
        const FlipperLine* found = nullptr;
        for (const FlipperLine& line : m_lines) {
            if (line.key != key) {
                continue;
            }
            // A repeat with the same value is let through and the first line is kept; the error is
            // placed at the later line and names the earlier one.
            if (found != nullptr && found->value != line.value) {
                return Error(m_format, line.number, key,
                             "a second " + std::string(key) + " line, unlike line " + std::to_string(found->number));
            }
            if (found == nullptr) {
                found = &line;
            }
        }
        if (found == nullptr) {
            // Line number 0, since there is no line to point at.
            return Error(m_format, 0, key, "no " + std::string(key) + " line");
        }
        return *found;
    }

    // The first line of `key`, or null when there is none; later lines that disagree go unnoticed.
    // The pointer is into this object's own lines and lives only as long as it does.
    const FlipperLine* find(std::string_view key) const {
        for (const FlipperLine& line : m_lines) {
            if (line.key == key) {
                return &line;
            }
        }
        return nullptr;
    }

    // Decodes the line's value as hexadecimal; when that fails, the reason from ReadDumpHex
    // becomes an error placed at this line.
    std::variant<std::vector<std::uint8_t>, DumpError> bytes(const FlipperLine& line) const {
        std::string why;
        std::optional<std::vector<std::uint8_t>> read = ReadDumpHex(line.value, why);
        if (!read) {
            return Error(m_format, line.number, line.key, why);
        }
        return std::move(*read);
    }

private:
    DumpFormat m_format;
    std::vector<FlipperLine> m_lines;
};

// An unknown filetype also comes out as FlipperNfc, so that an error always has a format to carry;
// ReadFlipperDump compares the exact name before it reads such a file as NFC.
DumpFormat FormatOfFiletype(std::string_view filetype) {
    if (filetype == "Flipper RFID key") {
        return DumpFormat::FlipperRfid;
    }
    return filetype == "Flipper iButton key" ? DumpFormat::FlipperIButton : DumpFormat::FlipperNfc;
}

// Reads both required lines first, then settles the key type, then decodes the data. An EM4100 key
// leaves as a tag with its frame bytes, an H10301 key as a bare Wiegand value.
TagDump ReadRfid(const FlipperFile& file) {
    const auto keyType = file.only("Key type");
    if (const auto* error = std::get_if<DumpError>(&keyType)) {
        return *error;
    }
    const auto dataLine = file.only("Data");
    if (const auto* error = std::get_if<DumpError>(&dataLine)) {
        return *error;
    }
    const FlipperLine& type = std::get<FlipperLine>(keyType);
    const FlipperLine& line = std::get<FlipperLine>(dataLine);
    // Newer firmware names EM4100 tags by their data rate: the same 5 bytes.
    const bool em4100 = type.value == "EM4100" || type.value == "EM4100/32" || type.value == "EM4100/16";
    // Refused before the data is decoded, so that an unsupported key is reported by its type and
    // not by the length of its data.
    if (!em4100 && type.value != "H10301") {
        return Error(file.format(), type.number, type.key,
                     "key type " + std::string(type.value) + " is not converted: no standard of this program has it");
    }
    const auto data = file.bytes(line);
    if (const auto* error = std::get_if<DumpError>(&data)) {
        return *error;
    }
    const auto& bytes = std::get<std::vector<std::uint8_t>>(data);
    // Five bytes are the 10 code digits of an EM4100 tag; three are the 8 facility bits and 16
    // card bits of H10301.
    const std::size_t expected = em4100 ? 5 : 3;
    if (bytes.size() != expected) {
        return Error(file.format(), line.number, line.key,
                     std::string(type.value) + " data has " + std::to_string(expected) + " bytes, this has " +
                         std::to_string(bytes.size()));
    }
    if (em4100) {
        return DumpedTag{file.format(), 1, Em4100FrameBytes(bytes)};
    }
    // H10301: the facility byte, then the card number, high byte first.
    const std::uint32_t dataBits = (std::uint32_t{bytes[0]} << 16) | (std::uint32_t{bytes[1]} << 8) | bytes[2];
    // Bytes 7B B2 6E give 0x7BB26E, facility 123 and card 45678. Only these 24 data bits are kept;
    // the width of 26 also counts the two parity bits.
    return DumpedWiegand{file.format(), WiegandWidth::W26, dataBits};
}

// The chip family of the "Device type" line (Flipper files of version 2 to 4) and of the lines that name the
// chip more closely.
std::pair<NfcFamily, std::int32_t> NfcFamilyOf(const FlipperFile& file, std::string_view deviceType) {
    // A missing size line, or a value other than 4K and the two spellings of Mini, is taken as 1K.
    if (deviceType == "Mifare Classic") {
        const FlipperLine* size = file.find("Mifare Classic type");
        const std::string_view value = size != nullptr ? size->value : std::string_view{};
        if (value == "4K") {
            return {NfcFamily::Classic4K, 0};
        }
        return {value == "MINI" || value == "Mini" ? NfcFamily::ClassicMini : NfcFamily::Classic1K, 0};
    }
    if (deviceType == "Mifare DESFire") {
        return {NfcFamily::Desfire, 0};
    }
    if (deviceType == "NTAG/Ultralight") {
        const FlipperLine* type = file.find("NTAG/Ultralight type");
        return {NfcFamily::Type2, type != nullptr ? Type2ChipTypeOfName(type->value) : 0};
    }
    // The exact name has to be tried before the prefixes below, which would accept the same names
    // but lose the chip type.
    if (const std::int32_t chipType = Type2ChipTypeOfName(deviceType); chipType != 0) {
        return {NfcFamily::Type2, chipType}; // versions 2 and 3 name the NTAG or Ultralight as the device type
    }
    if (deviceType.starts_with("NTAG") || deviceType.starts_with("Mifare Ultralight")) {
        return {NfcFamily::Type2, 0};
    }
    // An unknown device type is not refused here: ChooseUidStandard decides about it with the
    // number of UID bytes.
    return {NfcFamily::Generic, 0};
}

// The standard follows from two things together, the chip family named in the file and the number
// of UID bytes; the UID itself is passed on unchanged.
TagDump ReadNfc(const FlipperFile& file) {
    const auto deviceLine = file.only("Device type");
    if (const auto* error = std::get_if<DumpError>(&deviceLine)) {
        return *error;
    }
    const auto uidLine = file.only("UID");
    if (const auto* error = std::get_if<DumpError>(&uidLine)) {
        return *error;
    }
    const FlipperLine& device = std::get<FlipperLine>(deviceLine);
    const FlipperLine& line = std::get<FlipperLine>(uidLine);
    // Only the ISO/IEC 14443-A cards carry the UIDs of this program's standards.
    static constexpr std::array<std::string_view, 6> kOtherCards{"ISO14443-3B", "ISO14443-4B", "ISO15693-3",
                                                                 "FeliCa",      "SLIX",        "ST25TB"};
    // Whole names are compared, so only these six are turned away; another unfamiliar name goes on
    // to NfcFamilyOf.
    for (const std::string_view other : kOtherCards) {
        if (device.value == other) {
            return Error(file.format(), device.number, device.key,
                         std::string(other) + " cards are not converted: no standard of this program has them");
        }
    }
    const auto uid = file.bytes(line);
    if (const auto* error = std::get_if<DumpError>(&uid)) {
        return *error;
    }
    const auto& bytes = std::get<std::vector<std::uint8_t>>(uid);
    const auto [family, type2ChipType] = NfcFamilyOf(file, device.value);
    const UidStandard standard = ChooseUidStandard(family, type2ChipType, bytes.size());
    // Chip type 0 means that no standard was chosen, and `problem` then holds the message. It is
    // placed at the UID line.
    if (standard.chipType == 0) {
        return Error(file.format(), line.number, line.key, standard.problem);
    }
    return DumpedTag{file.format(), standard.chipType, bytes};
}

// The two versions name things differently: version 1 has "Key type" and "Data", version 2 has
// "Protocol" and "Rom Data". After the key's kind is accepted, both take the same path with
// romKey.
TagDump ReadIButton(const FlipperFile& file, int version) {
    std::string_view romKey = "Rom Data";
    if (version == 1) {
        const auto keyType = file.only("Key type");
        if (const auto* error = std::get_if<DumpError>(&keyType)) {
            return *error;
        }
        const FlipperLine& type = std::get<FlipperLine>(keyType);
        if (type.value != "Dallas") {
            return Error(file.format(), type.number, type.key,
                         std::string(type.value) + " keys are not converted: no standard of this program has them");
        }
        romKey = "Data";
    } else {
        const auto protocolLine = file.only("Protocol");
        if (const auto* error = std::get_if<DumpError>(&protocolLine)) {
            return *error;
        }
        const FlipperLine& protocol = std::get<FlipperLine>(protocolLine);
        // Any protocol beginning with "DS" passes here; whether the ROM fits a standard is left to
        // OneWireChipType.
        if (!protocol.value.starts_with("DS")) {
            return Error(file.format(), protocol.number, protocol.key,
                         std::string(protocol.value) + " keys are not converted: no standard of this program has them");
        }
    }
    const auto romLine = file.only(romKey);
    if (const auto* error = std::get_if<DumpError>(&romLine)) {
        return *error;
    }
    const FlipperLine& line = std::get<FlipperLine>(romLine);
    const auto rom = file.bytes(line);
    if (const auto* error = std::get_if<DumpError>(&rom)) {
        return *error;
    }
    const auto& bytes = std::get<std::vector<std::uint8_t>>(rom);
    std::string why;
    const std::int32_t chipType = OneWireChipType(bytes, why);
    // Again 0 stands for no chip type, with the reason in `why`.
    if (chipType == 0) {
        return Error(file.format(), line.number, line.key, why);
    }
    // The key's protocol names the family code its ROM must open with.
    if (const FlipperLine* protocol = file.find("Protocol"); protocol != nullptr) {
        // Protocols outside these four pass without this comparison, as does a file with no
        // "Protocol" line.
        static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 4> kFamilies{
            {{"DS1990", 0x01}, {"DS1992", 0x08}, {"DS1996", 0x0C}, {"DS1971", 0x14}}};
        for (const auto& [name, family] : kFamilies) {
            // A DS1990 key whose ROM opens with 08 is refused here, because its family code must
            // be 01.
            if (protocol->value == name && bytes[0] != family) {
                return Error(file.format(), line.number, line.key,
                             "family code " + HexText(std::array{bytes[0]}) + " is not that of a " + std::string(name) +
                                 " (" + HexText(std::array{family}) + ")");
            }
        }
    }
    return DumpedTag{file.format(), chipType, bytes};
}

} // namespace

// Splits the text into lines, settles the format and version, then hands the lines to the reader
// for that format. The first line that is neither blank nor a comment must be the "Filetype:"
// line: lines.front() is used without a check for an empty list.
TagDump ReadFlipperDump(std::string_view fileText) {
    std::vector<FlipperLine> lines;
    int number = 0;
    // With `<=`, a text ending in a newline gets one more pass over an empty line, which is
    // skipped; start then lies past the size and the loop ends.
    for (std::size_t start = 0; start <= fileText.size();) {
        std::size_t end = fileText.find('\n', start);
        if (end == std::string_view::npos) {
            end = fileText.size();
        }
        // Counted before blank lines and comments are skipped, so that errors give the line's true
        // place in the file.
        ++number;
        const std::string_view text = Trimmed(fileText.substr(start, end - start));
        start = end + 1;
        if (text.empty() || text.front() == '#') {
            continue;
        }
        // The first colon divides the line; later ones stay in the value.
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos) {
            // Every line of a Flipper file is "Key: value": anything else is a damaged file.
            // lines holds the "Filetype:" line that ReadTagDump found first.
            return Error(FormatOfFiletype(lines.front().value), number, {}, "no ':' in the line: the file is damaged");
        }
        lines.push_back({number, Trimmed(text.substr(0, colon)), Trimmed(text.substr(colon + 1))});
    }
    const FlipperLine& filetype = lines.front(); // ReadTagDump found it before any other line
    const DumpFormat format = FormatOfFiletype(filetype.value);
    // The highest version read: 1 for RFID, 2 for iButton and 4 for NFC.
    const int lastVersion = format == DumpFormat::FlipperRfid ? 1 : format == DumpFormat::FlipperIButton ? 2 : 4;
    // FlipperNfc is also the answer for unknown filetypes, so the name itself has to be checked
    // before going on.
    if (format == DumpFormat::FlipperNfc && filetype.value != "Flipper NFC device") {
        return Error(format, filetype.number, filetype.key,
                     std::string("\"").append(filetype.value).append("\" is not a tag dump this program reads"));
    }
    // The lines move into `file` and `lines` is left empty, so later lookups must go through
    // `file`.
    const FlipperFile file(format, std::move(lines));
    const auto versionLine = file.only("Version");
    if (const auto* error = std::get_if<DumpError>(&versionLine)) {
        return *error;
    }
    const FlipperLine& version = std::get<FlipperLine>(versionLine);
    const std::string_view v = version.value;
    // Only a single digit from 1 to 9 counts as a version; "10", "2a" or an empty value gives 0
    // and is refused below.
    const int versionNumber = v.size() == 1 && v[0] >= '1' && v[0] <= '9' ? v[0] - '0' : 0;
    if (versionNumber < 1 || versionNumber > lastVersion) {
        // A later version may say things differently: refused rather than misread.
        return Error(format, version.number, version.key,
                     "version " + std::string(v) + " of this file is not known to this program");
    }
    switch (format) {
    case DumpFormat::FlipperRfid:
        return ReadRfid(file);
    case DumpFormat::FlipperIButton:
        return ReadIButton(file, versionNumber);
    case DumpFormat::FlipperNfc:
    // FormatOfFiletype does not return this format, so only NFC files reach ReadNfc below.
    case DumpFormat::Proxmark3Json:
        break;
    }
    return ReadNfc(file);
}

} // namespace codarvine::dumpparts
