#include "conversion/codeformats.h"

#include "chiptypes/chipgroups.h"
#include "chiptypes/hextext.h"

#include <algorithm>
#include <array>

namespace codarvine {

namespace {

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
        out.push_back(known ? HexDigit(v) : 'x');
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

// "00" to "99": decimal places are written two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The last `n` decimal places of the value into out[0..n), with leading zeros. Only the kept places are worked out:
// they are the value modulo 10 to the power n.
void WriteLastDecimalDigits(char* out, std::size_t n, std::uint64_t value) {
    std::size_t i = n;
    while (i >= 2 && value != 0) {
        const auto pair = static_cast<std::size_t>(value % 100) * 2;
        value /= 100;
        i -= 2;
        out[i] = kDigitPairs[pair];
        out[i + 1] = kDigitPairs[pair + 1];
    }
    if (i == 1 && value != 0) {
        out[0] = static_cast<char>('0' + value % 10);
        i = 0;
    }
    std::fill(out, out + i, '0');
}

void WriteFourDigits(char* out, std::uint32_t x) {
    const std::size_t high = std::size_t{x / 100} * 2;
    const std::size_t low = std::size_t{x % 100} * 2;
    out[0] = kDigitPairs[high];
    out[1] = kDigitPairs[high + 1];
    out[2] = kDigitPairs[low];
    out[3] = kDigitPairs[low + 1];
}

void WriteEightDigits(char* out, std::uint32_t x) {
    WriteFourDigits(out, x / 10000);
    WriteFourDigits(out + 4, x % 10000);
}

// All 20 decimal places of a 64-bit value, with leading zeros: three runs, each worked out in 32 bits.
void WriteTwentyDigits(char* out, std::uint64_t value) {
    const std::uint64_t high = value / 100000000;
    WriteFourDigits(out, static_cast<std::uint32_t>(high / 100000000)); // at most 1844
    WriteEightDigits(out + 4, static_cast<std::uint32_t>(high % 100000000));
    WriteEightDigits(out + 12, static_cast<std::uint32_t>(value % 100000000));
}

// The run of `count` characters that ends `start` places before the right end of the text, read as a hexadecimal
// number: ReadHexRun of that run, mostly answered from the digits read once.
std::optional<std::uint64_t> RunValue(const CodeFieldDigits& code, std::size_t start, std::size_t count) {
    if (count == 0) {
        return std::nullopt;
    }
    if (start + count > 16) {
        return ReadHexRun(code.text.substr(code.text.size() - start - count, count));
    }
    if ((code.others & (((std::uint32_t{1} << count) - 1) << start)) != 0) {
        return std::nullopt; // an unknown digit or another character in the run
    }
    const std::uint64_t shifted = code.value >> (4 * start);
    return count >= 16 ? shifted : shifted & ((std::uint64_t{1} << (4 * count)) - 1);
}

// Bits of each byte in reverse order, all eight bytes at once.
std::uint64_t ReverseBitsOfEachByte(std::uint64_t x) {
    x = ((x >> 1) & 0x5555555555555555U) | ((x & 0x5555555555555555U) << 1);
    x = ((x >> 2) & 0x3333333333333333U) | ((x & 0x3333333333333333U) << 2);
    return ((x >> 4) & 0x0F0F0F0F0F0F0F0FU) | ((x & 0x0F0F0F0F0F0F0F0FU) << 4);
}

// EM4100 frame (16 characters) of the last 10 characters of the code, built as 64 bits with a mask of unknown bits:
// a frame digit with any unknown bit is "x".
void WriteEm4100Frame(std::int32_t chipType, std::string_view code, char* out) {
    const std::string_view last = RightChars(code, 10);
    std::uint64_t rows = 0;
    std::uint64_t unknown = 0;
    unsigned columns = 0;
    bool allKnown = true;
    for (std::size_t i = 0; i < 10; ++i) {
        const int v = i < 10 - last.size() ? -1 : HexDigitValue(last[i - (10 - last.size())]);
        rows <<= 5;
        unknown <<= 5;
        if (v < 0) {
            unknown |= 0x1F;
            allKnown = false;
            continue;
        }
        const auto nibble = static_cast<unsigned>(v);
        const unsigned parity = (nibble ^ (nibble >> 1) ^ (nibble >> 2) ^ (nibble >> 3)) & 1; // even row parity
        rows |= (nibble << 1) | parity;
        columns ^= nibble;
    }
    // Column parity bits, most significant place first, then the stop bit 0.
    rows = ((rows << 4) | (allKnown ? columns : 0)) << 1;
    unknown = ((unknown << 4) | (allKnown ? 0 : 0xF)) << 1;
    std::uint64_t frame = 0;
    if (chipType == 11) {
        // The variant frame: the 55 row bits, then 1 and eight 0, sent least significant bit first in each byte.
        frame = ReverseBitsOfEachByte((rows << 9) | (std::uint64_t{1} << 8));
        unknown = ReverseBitsOfEachByte(unknown << 9);
    } else {
        frame = (std::uint64_t{0x1FF} << 55) | rows; // nine header bits 1
    }
    for (std::size_t i = 0; i < 16; ++i) {
        const unsigned shift = static_cast<unsigned>(60 - 4 * i);
        out[i] = ((unknown >> shift) & 0xF) != 0 ? 'x' : HexDigit(static_cast<unsigned>(frame >> shift));
    }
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
    std::string out;
    ReverseCodeInto(chipType, code, out);
    return out;
}

void ReverseCodeInto(std::int32_t chipType, std::string_view code, std::string& out) {
    const std::size_t width = static_cast<std::size_t>(WidthsOf(chipType).reversalWidth);
    std::size_t swapped = std::min(width, code.size());
    swapped -= swapped % 2; // an odd leftover character stays in front, as the characters before the code do
    const std::size_t kept = code.size() - swapped;
    out.assign(code.substr(0, kept));
    out.resize(code.size());
    char* to = out.data() + kept;
    for (std::size_t end = code.size(); end > kept; end -= 2) {
        *to++ = code[end - 2];
        *to++ = code[end - 1];
    }
}

std::string LastDecimalDigits(std::uint64_t value, int digits) {
    std::string out;
    AppendLastDecimalDigits(out, value, digits);
    return out;
}

void AppendLastDecimalDigits(std::string& out, std::uint64_t value, int digits) {
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(std::clamp(digits, 0, 20)));
    WriteLastDecimalDigits(out.data() + start, out.size() - start, value);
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
        out[i] = HexDigit(static_cast<unsigned>(value));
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
    std::string data;
    if (!WriteDataFromCode(chipType, code, data)) {
        return std::nullopt;
    }
    return data;
}

bool WriteDataFromCode(std::int32_t chipType, std::string_view code, std::string& out) {
    switch (ChipGroupOf(chipType)) {
    case ChipGroup::Em4100:
        if (code.empty()) {
            return false;
        }
        out.resize(16);
        WriteEm4100Frame(chipType, code, out.data());
        return true;
    case ChipGroup::Uid4:
        out.assign(RightChars(code, 8));
        return true;
    case ChipGroup::Uid7:
        out.assign(RightChars(code, 14));
        return true;
    case ChipGroup::CheckByteUid:
        if (code.empty()) {
            return false;
        }
        out = NxpDataFromCode(code);
        return true;
    case ChipGroup::Bytes8:
        out.assign(RightChars(code, 16));
        return true;
    case ChipGroup::OneWire:
        out = OneWireDataFromCode(code);
        return true;
    case ChipGroup::None:
        break;
    }
    return false;
}

std::string Em4100FrameFromCode(std::int32_t chipType, std::string_view code) {
    std::string frame(16, 'x');
    WriteEm4100Frame(chipType, code, frame.data());
    return frame;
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
        return HexText(std::array{static_cast<std::uint8_t>(x)});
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
    AppendHexByte(out, OneWireCrc8(bytes.data(), bytes.size()));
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
    FieldText out;
    CodeFieldDigits digits = ReadCodeFieldDigits(codeFieldText);
    WriteDecimalFieldText(digits, hexDigits, decimalDigits, out.text, out.hint);
    return out;
}

FieldText WiegandFieldText(std::string_view codeFieldText, FieldKind kind) {
    FieldText out;
    WriteWiegandFieldText(ReadCodeFieldDigits(codeFieldText), kind, out.text, out.hint);
    return out;
}

CodeFieldDigits ReadCodeFieldDigits(std::string_view codeFieldText) {
    CodeFieldDigits code;
    code.text = codeFieldText;
    const std::size_t n = std::min<std::size_t>(16, codeFieldText.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int v = HexDigitValue(codeFieldText[codeFieldText.size() - 1 - i]);
        if (v < 0) {
            code.others |= std::uint32_t{1} << i;
        } else {
            code.value |= static_cast<std::uint64_t>(v) << (4 * i);
        }
    }
    return code;
}

void WriteDecimalFieldText(CodeFieldDigits& code, int hexDigits, int decimalDigits, std::string& text,
                           std::string& hint) {
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(hexDigits, 0)), code.text.size());
    if (n == 0) {
        text.clear();
        hint.clear();
        return;
    }
    // The hint is put together here, then written once (a field takes at most 16 hexadecimal characters).
    if (std::array<char, 21> shown{}; n < shown.size()) {
        std::copy_n(code.text.end() - static_cast<std::ptrdiff_t>(n), n, shown.data());
        shown[n] = 'h';
        hint.assign(shown.data(), n + 1);
    } else {
        hint.assign(code.text.substr(code.text.size() - n)).push_back('h');
    }
    const std::optional<std::uint64_t> v = RunValue(code, 0, n);
    if (!v) {
        text.clear();
        return;
    }
    if (code.decimalOf != n) {
        WriteTwentyDigits(code.decimal.data(), *v);
        code.decimalOf = n;
    }
    const auto places = static_cast<std::size_t>(std::clamp(decimalDigits, 0, 20));
    text.assign(code.decimal.data() + 20 - places, places); // the last places: the value modulo 10 to their power
}

void WriteWiegandFieldText(const CodeFieldDigits& code, FieldKind kind, std::string& text, std::string& hint) {
    const bool wide = kind == FieldKind::Wiegand32;
    const std::size_t facilityHex = wide ? 4 : 2;
    const int facilityDecimal = wide ? 5 : 3;
    const std::size_t size = code.text.size();
    const std::size_t cardSize = std::min<std::size_t>(4, size);
    const std::size_t facilitySize = std::min(facilityHex + 4, size) - cardSize;

    const std::optional<std::uint64_t> f = RunValue(code, cardSize, facilitySize);
    const std::optional<std::uint64_t> c = RunValue(code, 0, cardSize);
    if (f || c) { // both unknown: the field stays empty rather than showing only placeholders
        const auto fd = static_cast<std::size_t>(facilityDecimal);
        std::array<char, 11> shown{};
        if (f) {
            WriteLastDecimalDigits(shown.data(), fd, *f);
        } else {
            std::fill_n(shown.data(), fd, 'x');
        }
        shown[fd] = ',';
        if (c) {
            WriteLastDecimalDigits(shown.data() + fd + 1, 5, *c);
        } else {
            std::fill_n(shown.data() + fd + 1, 5, 'x');
        }
        text.assign(shown.data(), fd + 6);
    } else {
        text.clear();
    }
    if (size == 0) {
        hint.clear();
        return;
    }
    // Facility and card digits as typed, each marked hexadecimal: put together here, then written once.
    std::array<char, 12> shown{};
    char* to =
        std::copy_n(code.text.end() - static_cast<std::ptrdiff_t>(cardSize + facilitySize), facilitySize, shown.data());
    *to++ = 'h';
    *to++ = ',';
    to = std::copy_n(code.text.end() - static_cast<std::ptrdiff_t>(cardSize), cardSize, to);
    *to++ = 'h';
    hint.assign(shown.data(), static_cast<std::size_t>(to - shown.data()));
}

} // namespace codarvine
