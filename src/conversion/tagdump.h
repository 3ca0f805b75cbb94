// Tag dumps that installers already hold, saved by other tools (Flipper Zero .rfid, .nfc and .ibtn files, Proxmark3
// JSON dumps): recognised by their contents and read into the standard and code bytes a reader would have given,
// or into the reason they cannot be, naming the line or key. Never a guessed number.
#pragma once

#include "conversion/wiegandframe.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace codarvine {

enum class DumpFormat { FlipperRfid, FlipperNfc, FlipperIButton, Proxmark3Json };

// The text is no dump: the caller reads it as lines of values, as before.
struct NotADump {};

// A tag of one of the catalogue's standards.
struct DumpedTag {
    DumpFormat format{};
    std::int32_t chipType = 0; // the chip type number of the catalogue's entry
    // As the reader gives them: the 4 or 7 UID bytes, the 8 bytes of the EM4100 frame, the 8 bytes of a 1-Wire ROM.
    std::vector<std::uint8_t> codeBytes;
};

// A card that only carries Wiegand data (an H10301 key): the caller treats it as a value of that Wiegand width.
struct DumpedWiegand {
    DumpFormat format{};
    WiegandWidth width = WiegandWidth::W26;
    std::uint32_t dataBits = 0; // facility in the bits above the 16-bit card number
};

struct DumpError {
    DumpFormat format{};
    int line = 0;        // the line at fault, counted from 1; 0 when what is missing has no line
    std::string key;     // the line's key ("UID") or the JSON key's path ("Card.UID"); empty when none
    std::string message; // why, in the user's words
};

using TagDump = std::variant<NotADump, DumpedTag, DumpedWiegand, DumpError>;

// A dump is a few hundred bytes, a full memory dump some kilobytes: a larger file is no dump.
constexpr std::size_t kLargestDump = std::size_t{1} << 20;

TagDump ReadTagDump(std::string_view fileText);

// "Flipper NFC file, line 6 (UID): ..." for a message to the user.
std::string DescribeDumpError(const DumpError& error);

} // namespace codarvine
