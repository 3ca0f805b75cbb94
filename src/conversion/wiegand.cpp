/*
 * Converts between the text of a "facility,card" box and the code behind it. Both directions use
 * one layout: the card number is the low 16 bits, or the last four hexadecimal digits, and the
 * facility stands directly above it. Reading limits each part to its range, while writing shows a
 * part whose digits are not all known as a run of "x".
 */
#include "conversion/wiegand.h"

#include "conversion/digittables.h"

#include <algorithm>
#include <array>

namespace codarvine {

// "12,345" gives 12 * 65536 + 345 = 786777. Without a comma the last five digits are the card, so
// "1234567" reads as facility 12 and card 34567.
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
    // A part left empty counts as 0, so ",345" is card 345 of facility 0.
    const auto readPart = [](std::string_view part) -> std::optional<std::uint64_t> {
        return part.empty() ? std::optional<std::uint64_t>(0) : ReadDecimal(part);
    };
    const std::optional<std::uint64_t> f = readPart(facility);
    const std::optional<std::uint64_t> c = readPart(card);
    if (!f || !c) {
        return std::nullopt;
    }
    const std::uint64_t facilityLimit = maxLength == 9 ? 255 : 65535;
    // Both parts are cut to their limits before they are joined: a card of 70000 becomes 65535 and
    // cannot carry over into the facility.
    return std::min(*f, facilityLimit) * 65536 + std::min<std::uint64_t>(*c, 65535);
}

void WriteWiegandFieldText(const CodeFieldDigits& code, FieldKind kind, std::string& text, std::string* hint) {
    const bool wide = kind == FieldKind::Wiegand32;
    const std::size_t facilityHex = wide ? 4 : 2;
    const int facilityDecimal = wide ? 5 : 3;
    const std::size_t size = code.text.size();
    // Sizes are counted from the end of the code, and a short code fills the card first: five
    // digits leave one for the facility, three leave none.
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
    if (hint == nullptr) {
        return;
    }
    if (size == 0) {
        hint->clear();
        return;
    }
    // Facility and card digits as typed, each marked hexadecimal: put together here, then written once.
    std::array<char, 12> shown{};
    // The code "0C0159" in the 24-bit form gives the hint "0Ch,0159h". The longest hint takes 11
    // characters, which the array holds.
    char* to =
        std::copy_n(code.text.end() - static_cast<std::ptrdiff_t>(cardSize + facilitySize), facilitySize, shown.data());
    *to++ = 'h';
    *to++ = ',';
    to = std::copy_n(code.text.end() - static_cast<std::ptrdiff_t>(cardSize), cardSize, to);
    *to++ = 'h';
    hint->assign(shown.data(), static_cast<std::size_t>(to - shown.data()));
}

} // namespace codarvine
