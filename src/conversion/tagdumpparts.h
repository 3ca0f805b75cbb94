// The parts the readers of each dump format share: errors that name the line, hexadecimal bytes as dumps write
// them, and the choice of the catalogue's standard from a UID and what the dump says of the chip.
#pragma once

#include "conversion/tagdump.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine::dumpparts {

DumpError Error(DumpFormat format, int line, std::string_view key, std::string message);

// Bytes written as pairs of hexadecimal digits, pairs apart or together ("04 A1 B2", "04A1B2"); nothing, and the
// reason in `why`, for an odd digit count, a pair split by a blank or a character that is no digit.
std::optional<std::vector<std::uint8_t>> ReadDumpHex(std::string_view text, std::string& why);

// What a dump says of a contactless chip, beside its UID.
enum class NfcFamily { Generic, Classic1K, Classic4K, ClassicMini, Type2, Desfire };

struct UidStandard {
    std::int32_t chipType = 0; // 0: none, `problem` says why
    std::string problem;
};

// The catalogue's standard for a UID of `length` bytes of a chip of `family`; `type2ChipType` names the NTAG or
// Ultralight entry when the dump tells which one.
UidStandard ChooseUidStandard(NfcFamily family, std::int32_t type2ChipType, std::size_t length);

// The catalogue's NTAG or Ultralight entry of a chip type name as Flipper files write it ("NTAG215",
// "Mifare Ultralight 11", "NTAGI2CPlus1K"), or 0 when the name tells none.
std::int32_t Type2ChipTypeOfName(std::string_view name);

// The 8 bytes of the EM4100 frame that carries the 5 bytes of a tag's ID, as the reader gives an EM4100 tag.
std::vector<std::uint8_t> Em4100FrameBytes(const std::vector<std::uint8_t>& id);

// Checks a 1-Wire ROM (family code first, CRC-8 last) and gives the catalogue's chip type of its family code;
// 0 and the reason in `why` when the ROM is not whole.
std::int32_t OneWireChipType(const std::vector<std::uint8_t>& rom, std::string& why);

TagDump ReadFlipperDump(std::string_view fileText);
TagDump ReadProxmark3Dump(std::string_view fileText);

} // namespace codarvine::dumpparts
