#include "codeformats.h"

#include "chipgroups.h"

#include <algorithm>
#include <array>

namespace codarvine {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::uint64_t kMaxValue = UINT64_MAX;

// Value of each character as a hexadecimal digit, -1 for any other; one look-up per character read.
constexpr std::array<std::int8_t, 256> kHexDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < 10; ++i) {
        values['0' + i] = static_cast<std::int8_t>(i);
    }
    for (std::size_t i = 0; i < 6; ++i) {
        values['A' + i] = static_cast<std::int8_t>(10 + i);
        values['a' + i] = static_cast<std::int8_t>(10 + i);
    }
    return values;
}();

int HexDigitValue(char c) {
    return kHexDigitValues[static_cast<unsigned char>(c)];
}

std::string_view RightChars(std::string_view s, std::size_t n) {
    return s.size() <= n ? s : s.substr(s.size() - n);
}

std::string_view LeftChars(std::string_view s, std::size_t n) {
    return s.substr(0, std::min(n, s.size()));
}

std::string HexByte(unsigned value) {
    return {kHexDigits[(value >> 4) & 0xF], kHexDigits[value & 0xF]};
}

// Unsigned decimal of digits only; fails on anything else or above 64 bits.
std::optional<std::uint64_t> ReadDecimal(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (kMaxValue - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

std::uint64_t LargestOfHexDigits(int hexDigits) {
    return hexDigits >= 16 ? kMaxValue : (std::uint64_t{1} << (4 * hexDigits)) - 1;
}

void AppendNibbleBits(std::string& bits, char digit) {
    const int v = HexDigitValue(digit);
    if (v < 0) {
        bits.append("xxxx");
        return;
    }
    for (int b = 3; b >= 0; --b) {
        bits.push_back(((v >> b) & 1) != 0 ? '1' : '0');
    }
}

// Groups of 4 bit characters to hexadecimal digits; a group with an unknown bit is an unknown digit.
std::string BitsToHex(std::string_view bits) {
    std::string out;
    out.reserve(bits.size() / 4);
    for (std::size_t i = 0; i + 4 <= bits.size(); i += 4) {
        unsigned v = 0;
        bool known = true;
        for (std::size_t k = 0; k < 4; ++k) {
            const char b = bits[i + k];
            known = known && (b == '0' || b == '1');
            v = (v << 1) | (b == '1' ? 1U : 0U);
        }
        out.push_back(known ? kHexDigits[v] : 'x');
    }
    return out;
}

// The variant frame (chip type 11) is sent least significant bit first within each byte.
void ReverseBitsInBytes(std::string& bits) {
    for (std::size_t i = 0; i + 8 <= bits.size(); i += 8) {
        std::reverse(bits.begin() + static_cast<std::ptrdiff_t>(i), bits.begin() + static_cast<std::ptrdiff_t>(i + 8));
    }
}

std::string PadLeftX(std::string_view s, std::size_t width) {
    std::string out;
    if (s.size() < width) {
        out.assign(width - s.size(), 'x');
    }
    out.append(s);
    return out;
}

std::string PadRightX(std::string_view s, std::size_t width) {
    std::string out(s);
    if (out.size() < width) {
        out.append(width - out.size(), 'x');
    }
    return out;
}

} // namespace

std::optional<std::uint64_t> ReadHexRun(std::string_view run) {
    if (run.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : run) {
        const int v = HexDigitValue(c);
        if (v < 0 || (value >> 60) != 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint64_t>(v);
    }
    return value;
}

std::string ReverseCode(std::int32_t chipType, std::string_view code) {
    const std::size_t width = static_cast<std::size_t>(WidthsOf(chipType).reversalWidth);
    std::size_t swapped = std::min(width, code.size());
    swapped -= swapped % 2; // an odd leftover character stays in front, as the characters before the code do
    const std::size_t kept = code.size() - swapped;
    std::string out(code.substr(0, kept));
    out.reserve(code.size());
    for (std::size_t end = code.size(); end > kept; end -= 2) {
        out.append(code.substr(end - 2, 2));
    }
    return out;
}

std::string LastDecimalDigits(std::uint64_t value, int digits) {
    // Only the kept places are worked out: the last n of the 20 places are the value modulo 10 to the power n.
    std::string out(static_cast<std::size_t>(std::clamp(digits, 0, 20)), '0');
    for (std::size_t i = out.size(); i-- > 0 && value != 0;) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out;
}

std::string CodeFromValue(std::int32_t chipType, std::uint64_t value, int digitCount, Side side) {
    const ChipGroup group = ChipGroupOf(chipType);
    const int bits = Widths(group).valueBits;
    if (bits < 64) {
        value &= (std::uint64_t{1} << bits) - 1;
    }
    std::string_view pattern = "xxxxxxxxxxxxxxxx";
    if (side == Side::Normal && group == ChipGroup::Em4100) {
        pattern = "xxxxxx0200xxxxxx";
    } else if (side == Side::Normal && group == ChipGroup::CheckByteUid) {
        pattern = "xx04xxxxxxxxxxxx";
    }
    const std::size_t n = static_cast<std::size_t>(std::clamp(digitCount, 0, 16));
    std::string out(pattern.substr(0, 16 - n));
    out.resize(16);
    for (std::size_t i = 16; i-- > 16 - n;) {
        out[i] = kHexDigits[value & 0xF];
        value >>= 4;
    }
    return out;
}

std::optional<std::uint64_t> ParseDecimalField(FieldId source, std::string_view text) {
    const int hexDigits = Info(source).hexDigits;
    // The widest box takes 20 digits, more than 64 bits hold: anything above the largest value is that value.
    if (hexDigits == 16 && text.size() == 20 && text > std::string_view("18446744073709551615") &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return kMaxValue;
    }
    const std::optional<std::uint64_t> value = ReadDecimal(text);
    if (!value) {
        return std::nullopt;
    }
    return std::min(*value, LargestOfHexDigits(hexDigits));
}

std::optional<std::uint64_t> ParseWiegand(std::string_view text, int maxLength) {
    if (text.empty()) {
        return std::nullopt; // nothing typed is no number, not card 0 of facility 0
    }
    std::string_view facility;
    std::string_view card;
    if (const std::size_t comma = text.find(','); comma != std::string_view::npos) {
        facility = text.substr(0, comma);
        card = text.substr(comma + 1);
    } else if (text.size() <= 5) {
        card = text;
    } else {
        facility = text.substr(0, text.size() - 5);
        card = text.substr(text.size() - 5);
    }
    const auto readPart = [](std::string_view part) -> std::optional<std::uint64_t> {
        return part.empty() ? std::optional<std::uint64_t>(0) : ReadDecimal(part);
    };
    const std::optional<std::uint64_t> f = readPart(facility);
    const std::optional<std::uint64_t> c = readPart(card);
    if (!f || !c) {
        return std::nullopt;
    }
    const std::uint64_t facilityLimit = maxLength == 9 ? 255 : 65535;
    return std::min(*f, facilityLimit) * 65536 + std::min<std::uint64_t>(*c, 65535);
}

std::optional<std::string> DataFromCode(std::int32_t chipType, std::string_view code) {
    switch (ChipGroupOf(chipType)) {
    case ChipGroup::Em4100:
        if (code.empty()) {
            return std::nullopt;
        }
        return Em4100FrameFromCode(chipType, code);
    case ChipGroup::Uid4:
        return std::string(RightChars(code, 8));
    case ChipGroup::Uid7:
        return std::string(RightChars(code, 14));
    case ChipGroup::CheckByteUid:
        if (code.empty()) {
            return std::nullopt;
        }
        return NxpDataFromCode(code);
    case ChipGroup::Bytes8:
        return std::string(RightChars(code, 16));
    case ChipGroup::OneWire:
        return OneWireDataFromCode(code);
    case ChipGroup::None:
        break;
    }
    return std::nullopt;
}

std::string Em4100FrameFromCode(std::int32_t chipType, std::string_view code) {
    const std::string digits = PadLeftX(RightChars(code, 10), 10);
    std::string rows;
    rows.reserve(64);
    std::array<int, 4> columnOnes{};
    bool allKnown = true;
    for (char d : digits) {
        const int v = HexDigitValue(d);
        if (v < 0) {
            rows.append("xxxxx");
            allKnown = false;
            continue;
        }
        int ones = 0;
        for (int b = 3; b >= 0; --b) {
            const int bit = (v >> b) & 1;
            rows.push_back(bit != 0 ? '1' : '0');
            ones += bit;
            columnOnes[static_cast<std::size_t>(3 - b)] += bit;
        }
        rows.push_back(ones % 2 != 0 ? '1' : '0'); // even row parity
    }
    for (int ones : columnOnes) {
        rows.push_back(!allKnown ? 'x' : (ones % 2 != 0 ? '1' : '0'));
    }
    rows.push_back('0'); // stop bit
    std::string frame;
    if (chipType == 11) {
        frame = rows + "100000000";
        ReverseBitsInBytes(frame);
    } else {
        frame = "111111111" + rows;
    }
    return BitsToHex(frame);
}

std::string NxpDataFromCode(std::string_view code) {
    const std::string uid = PadLeftX(RightChars(code, 14), 14);
    const std::string_view front = std::string_view(uid).substr(0, 6);
    const std::string_view back = std::string_view(uid).substr(6, 8);
    // ISO/IEC 14443-3 cascade level 1 check byte covers the cascade tag 88h as well.
    const auto bcc = [](std::string_view run, unsigned start) -> std::string {
        const std::optional<std::uint64_t> v = ReadHexRun(run);
        if (!v) {
            return "xx";
        }
        unsigned x = start;
        for (std::size_t i = 0; i < run.size() / 2; ++i) {
            x ^= static_cast<unsigned>((*v >> (8 * i)) & 0xFF);
        }
        return HexByte(x);
    };
    std::string out;
    out.reserve(18);
    out.append(front).append(bcc(front, 0x88)).append(back).append(bcc(back, 0x00));
    return out;
}

std::string OneWireDataFromCode(std::string_view code) {
    const std::string_view rom = RightChars(code, 14);
    std::string out(rom);
    const std::optional<std::uint64_t> v = ReadHexRun(rom);
    if (!v) {
        out.append("xx");
        return out;
    }
    std::array<std::uint8_t, 7> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(*v >> (8 * (bytes.size() - 1 - i)));
    }
    out.append(HexByte(OneWireCrc8(bytes.data(), bytes.size())));
    return out;
}

std::uint8_t OneWireCrc8(const std::uint8_t* bytes, std::size_t count) {
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t in = bytes[i];
        for (int b = 0; b < 8; ++b) {
            const bool mix = ((crc ^ in) & 1) != 0;
            crc = static_cast<std::uint8_t>(crc >> 1);
            if (mix) {
                crc ^= 0x8C;
            }
            in = static_cast<std::uint8_t>(in >> 1);
        }
    }
    return crc;
}

CodeFromDataResult CodeFromData(std::int32_t chipType, std::string_view data) {
    CodeFromDataResult result;
    switch (ChipGroupOf(chipType)) {
    case ChipGroup::Em4100:
        if (data.empty()) {
            return result;
        }
        if (data.size() < 16) {
            result.completedData = PadRightX(data, 16);
            data = *result.completedData;
        }
        result.code = CodeFromEm4100Frame(chipType, data);
        return result;
    case ChipGroup::Uid4:
        result.code = LeftChars(data, 8);
        return result;
    case ChipGroup::Uid7:
    case ChipGroup::OneWire:
        result.code = LeftChars(data, 14);
        return result;
    case ChipGroup::Bytes8:
        result.code = LeftChars(data, 16);
        return result;
    case ChipGroup::CheckByteUid:
        if (data.empty()) {
            return result;
        }
        if (data.size() < 18) {
            result.completedData = PadRightX(data, 18);
            data = *result.completedData;
        }
        result.code = CodeFromNxpData(data);
        return result;
    case ChipGroup::None:
        break;
    }
    return result;
}

std::string CodeFromEm4100Frame(std::int32_t chipType, std::string_view data) {
    const std::string frame = PadRightX(LeftChars(data, 16), 16);
    std::string bits;
    bits.reserve(64);
    for (char c : frame) {
        AppendNibbleBits(bits, c);
    }
    std::string_view rows;
    if (chipType == 11) {
        ReverseBitsInBytes(bits);
        rows = std::string_view(bits).substr(0, 50);
    } else {
        rows = std::string_view(bits).substr(9, 50); // after the 9 header bits
    }
    std::string digits;
    digits.reserve(40);
    for (std::size_t i = 0; i < rows.size(); i += 5) {
        digits.append(rows.substr(i, 4)); // the fifth bit of a row is its parity
    }
    return BitsToHex(digits);
}

std::string CodeFromNxpData(std::string_view data) {
    const std::string full = PadRightX(data, 18);
    return full.substr(0, 6) + full.substr(8, 8);
}

FieldText CodeFieldText(std::string_view code, int maxLength) {
    return {std::string(RightChars(code, static_cast<std::size_t>(std::max(maxLength, 0)))), {}};
}

FieldText DecimalFieldText(std::string_view codeFieldText, int hexDigits, int decimalDigits) {
    const std::string_view digits = RightChars(codeFieldText, static_cast<std::size_t>(hexDigits));
    FieldText out;
    if (!digits.empty()) {
        out.hint.assign(digits).push_back('h');
    }
    if (const std::optional<std::uint64_t> v = ReadHexRun(digits)) {
        out.text = LastDecimalDigits(*v, decimalDigits);
    }
    return out;
}

FieldText WiegandFieldText(std::string_view codeFieldText, FieldKind kind) {
    const bool wide = kind == FieldKind::Wiegand32;
    const std::size_t facilityHex = wide ? 4 : 2;
    const int facilityDecimal = wide ? 5 : 3;
    const std::string_view card = RightChars(codeFieldText, 4);
    const std::string_view both = RightChars(codeFieldText, facilityHex + 4);
    const std::string_view facility = both.substr(0, both.size() - card.size());

    FieldText out;
    const std::optional<std::uint64_t> f = ReadHexRun(facility);
    const std::optional<std::uint64_t> c = ReadHexRun(card);
    if (f || c) { // both unknown: the field stays empty rather than showing only placeholders
        out.text =
            f ? LastDecimalDigits(*f, facilityDecimal) : std::string(static_cast<std::size_t>(facilityDecimal), 'x');
        out.text.push_back(',');
        out.text.append(c ? LastDecimalDigits(*c, 5) : std::string("xxxxx"));
    }
    if (!facility.empty() || !card.empty()) {
        out.hint.assign(facility).append("h,").append(card).push_back('h');
    }
    return out;
}

} // namespace codarvine
