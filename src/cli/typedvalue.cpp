/*
 * Tells in words how a typed value differs from what its field ended up showing.
 * TypedValueRecorder sorts each key into characters kept, dropped or cut off for lack of room;
 * DescribeChanges reports the last two and compares the kept text with the field model's. Numbers
 * are compared as digit texts, so typed input of any length is judged without overflow. The
 * recorder only appends, so it has to be cleared before the next value.
 */
#include "cli/typedvalue.h"

#include "conversion/givenvalue.h"

#include <cstdint>
#include <optional>

namespace codarvine {

namespace {

// True for an empty text too, which Significant then reads as "0"; a caller that needs a digit has
// to test for that itself.
bool AllDigits(std::string_view s) {
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// A decimal text without its leading zeros ("0" for none left), so that two numbers of any length compare as texts.
std::string_view Significant(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
}

bool SameNumber(std::string_view a, std::string_view b) {
    return Significant(a) == Significant(b);
}

// Without leading zeros the longer number is the larger, and texts of equal length order as their
// numbers do: "1000" is above "999" by length, "0300" above "255" by its first digit.
bool Above(std::string_view a, std::string_view b) {
    const std::string_view x = Significant(a);
    const std::string_view y = Significant(b);
    return x.size() != y.size() ? x.size() > y.size() : x > y;
}

// Six hex digits give 2^24 - 1 = 16777215. Sixteen need the separate case, because shifting a
// 64-bit value by 64 is undefined.
std::string LargestOf(int hexDigits) {
    const std::uint64_t largest = hexDigits >= 16 ? UINT64_MAX : (std::uint64_t{1} << (4 * hexDigits)) - 1;
    return std::to_string(largest);
}

// Both parts are views into the text that was split, which must outlive them.
struct WiegandParts {
    std::string_view facility;
    std::string_view card;
};

// Facility and card as the Wiegand box reads them: around the comma, or the last five digits as the card.
WiegandParts SplitWiegand(std::string_view text) {
    if (const std::size_t comma = text.find(','); comma != std::string_view::npos) {
        return {text.substr(0, comma), text.substr(comma + 1)};
    }
    // "12345" is all card, with an empty facility; "1234567" becomes facility "12" and card
    // "34567".
    if (text.size() <= 5) {
        return {{}, text};
    }
    return {text.substr(0, text.size() - 5), text.substr(text.size() - 5)};
}

void Add(std::string& out, std::string_view what) {
    if (!out.empty()) {
        out.append("; ");
    }
    out.append(what);
}

// A number typed into a decimal box against the number the box shows after Enter.
void CheckDecimal(std::string& out, std::string_view kept, std::string_view shown, const FieldInfo& info) {
    if (!AllDigits(kept) || kept.empty()) {
        return;
    }
    if (AllDigits(shown) && SameNumber(kept, shown)) {
        return;
    }
    const std::string largest = LargestOf(info.hexDigits);
    // Called clamping only when the field shows exactly its largest value: for six hex digits,
    // 20000000 shown as 16777215. Any other difference gets the plain wording below.
    if (Above(kept, largest) && AllDigits(shown) && SameNumber(shown, largest)) {
        Add(out, std::string(Significant(kept)) + " is above the field's largest value " + largest + ": clamped to " +
                     std::string(shown));
    } else {
        Add(out, "the field shows " + std::string(shown) + " for " + std::string(kept));
    }
}

void CheckWiegandPart(std::string& out, std::string_view name, std::string_view typed, std::string_view shown,
                      std::string_view largest) {
    // A part left out counts as 0, so a card typed alone brings no message as long as the facility
    // shows zero.
    const std::string_view t = typed.empty() ? std::string_view("0") : typed;
    if (!AllDigits(t) || (AllDigits(shown) && SameNumber(t, shown))) {
        return;
    }
    if (Above(t, largest) && AllDigits(shown) && SameNumber(shown, largest)) {
        Add(out, std::string(name) + " " + std::string(Significant(t)) + " is above " + std::string(largest) +
                     ": clamped to " + std::string(largest));
    } else {
        Add(out, "the field shows " + std::string(name) + " " + std::string(shown) + " for " + std::string(t));
    }
}

} // namespace

void TypedValueRecorder::clear() {
    m_kept.clear();
    m_dropped.clear();
    m_cut.clear();
}

// The kept text takes the character as inserted, which may differ from the key typed; the cut and
// dropped texts name what was typed.
void TypedValueRecorder::key(char32_t typed, char32_t inserted, KeyOutcome outcome) {
    switch (outcome) {
    case KeyOutcome::Inserted:
        if (inserted < 0x80) {
            m_kept.push_back(static_cast<char>(inserted)); // every key filter inserts a printable ASCII character
        } else {
            AppendUtf8(m_kept, inserted);
        }
        break;
    case KeyOutcome::NoRoom:
        AppendUtf8(m_cut, typed);
        break;
    case KeyOutcome::Refused:
    case KeyOutcome::Skipped:
        // DescribeChanges looks for this separator to choose between "character" and "characters",
        // so the two must change together.
        if (!m_dropped.empty()) {
            m_dropped.append(", ");
        }
        m_dropped.append(NamedCharacter(typed));
        break;
    }
}

std::string DescribeChanges(const TypedValueRecorder& typed, const FieldModel& model, FieldId field) {
    std::string out;
    if (!typed.dropped().empty()) {
        Add(out, (typed.dropped().find(", ") == std::string::npos ? "character " : "characters ") + typed.dropped() +
                     " dropped");
    }
    const FieldState& f = model[field];
    if (!typed.cut().empty()) {
        Add(out, "cut at the field's length of " + std::to_string(f.maxLength) + ": \"" + typed.cut() + "\" left out");
    }
    const FieldInfo& info = Info(field);
    if (info.kind == FieldKind::Decimal) {
        CheckDecimal(out, typed.kept(), f.text, info);
    } else if (info.kind == FieldKind::Wiegand24 || info.kind == FieldKind::Wiegand32) {
        // Both texts are split by the same rule, so "1234567" typed matches "12,34567" shown.
        const WiegandParts kept = SplitWiegand(typed.kept());
        const WiegandParts shown = SplitWiegand(f.text);
        // The facility has 8 bits in the 24-bit form and 16 in the 32-bit one; the card has 16 in
        // both.
        CheckWiegandPart(out, "facility", kept.facility, shown.facility,
                         info.kind == FieldKind::Wiegand24 ? "255" : "65535");
        CheckWiegandPart(out, "card", kept.card, shown.card, "65535");
    }
    const std::string& hex = model.text(FieldId::EditHex);
    if (hex.find('x') != std::string::npos || model.text(FieldId::EditHexR).find('x') != std::string::npos) {
        Add(out, "code digits unknown: " + hex);
    }
    // Empty when there is nothing to tell.
    return out;
}

} // namespace codarvine
