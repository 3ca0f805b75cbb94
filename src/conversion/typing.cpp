#include "conversion/typing.h"

#include "chiptypes/chipgroups.h"
#include "conversion/inputrules.h"

#include <algorithm>
#include <array>

namespace codarvine {

namespace {

// One key typed at the end of the field's text. `othersMarked` says whether the other fields stand marked stale for
// this field's hand edit; it is kept up to date, so that a value's keys after the first leave the marking out.
KeyOutcome TypeKeyAtEnd(FieldModel& model, FieldId field, char32_t key, char32_t& inserted, bool& othersMarked) {
    inserted = 0;
    const std::uint64_t recalculations = model.recalculations;
    const char32_t accepted = KeyPress(model, field, key);
    if (model.recalculations != recalculations) {
        othersMarked = false; // Enter recalculated: every field has been written
    }
    if (accepted == kDroppedKey || accepted < 32 || accepted > 126) {
        // Control keys (Enter included) insert nothing. A Wiegand box's filter takes every digit while the box has
        // room for it and the comma, so a digit it drops is one the box had no room for.
        const bool wiegandFull = accepted == kDroppedKey && IsWiegand(field) && key >= '0' && key <= '9';
        return wiegandFull ? KeyOutcome::NoRoom : KeyOutcome::Refused;
    }
    FieldState& f = model[field];
    if (!FewerCharactersThan(f.text, f.maxLength)) {
        return KeyOutcome::NoRoom; // the edit box itself refuses a character beyond its maximum length
    }
    f.text.push_back(static_cast<char>(accepted));
    inserted = accepted;
    // The change rule marks the other fields unless the reader is filling them or a recalculation is under way; a
    // recalculation it starts writes them all.
    const bool marks = !model.FRecalculating && !model.FFillingFromReader;
    TextChanged(model, field, KnownChange{.keyAppended = true, .othersMarked = othersMarked});
    othersMarked = marks && model.recalculations == recalculations;
    return KeyOutcome::Inserted;
}

// The code digit the hexadecimal key filter makes of a character, or 0 for any other character.
char HexKeyTaken(char key) {
    const char32_t taken = HexDigitKey(static_cast<unsigned char>(key));
    return taken == kDroppedKey ? '\0' : static_cast<char>(taken);
}

// The leading keys of a value typed into an empty hexadecimal box that its filter takes as digits, up to the box's
// length, taken as one step. Key by key the text would grow to the same end, no key before the last could fill the
// box, and the change rule's work for them is what it does once here: the first key marks the same fields stale
// (only the box's own text changes in between, and the box is never marked), the text stays readable, and the key
// that fills the box recalculates. Returns how many characters of `value` were taken.
std::size_t TypeHexRun(FieldModel& model, FieldId field, std::string_view value, bool& othersMarked,
                       bool& lastKeyRecalculated, TypingObserver* observer) {
    FieldState& f = model[field];
    const FieldKind kind = Info(field).kind;
    if ((kind != FieldKind::Data && kind != FieldKind::Code) || !f.text.empty() || f.maxLength <= 0 ||
        f.problem.kind != TextProblem::Kind::None) {
        return 0;
    }
    std::array<char, 32> inserted{}; // the longest hexadecimal box: the chip data
    const std::size_t room = std::min(static_cast<std::size_t>(f.maxLength), inserted.size());
    std::size_t n = 0;
    while (n < value.size() && n < room && (inserted[n] = HexKeyTaken(value[n])) != '\0') {
        ++n;
    }
    if (n == 0) {
        return 0;
    }
    f.text.append(inserted.data(), n);
    model.FRawReaderData = false; // as every key's filter does
    const std::uint64_t recalculations = model.recalculations;
    const bool marks = !model.FRecalculating && !model.FFillingFromReader;
    TextChanged(model, field, KnownChange{.keyAppended = true, .othersMarked = false});
    lastKeyRecalculated = model.recalculations != recalculations;
    othersMarked = marks && !lastKeyRecalculated;
    if (observer != nullptr) {
        observer->keysInserted(value.substr(0, n), std::string_view(inserted.data(), n));
    }
    return n;
}

} // namespace

KeyOutcome TypeKeyOutcome(FieldModel& model, FieldId field, char32_t key, char32_t& inserted) {
    bool othersMarked = false;
    return TypeKeyAtEnd(model, field, key, inserted, othersMarked);
}

bool TypeKey(FieldModel& model, FieldId field, char32_t key) {
    char32_t inserted = 0;
    return TypeKeyOutcome(model, field, key, inserted) == KeyOutcome::Inserted;
}

bool EnterValue(FieldModel& model, FieldId field, std::string_view value, TypingObserver* observer) {
    WriteFieldText(model, field, std::string());
    bool lastKeyRecalculated = false;
    bool othersMarked = false;
    for (std::size_t at = TypeHexRun(model, field, value, othersMarked, lastKeyRecalculated, observer);
         at < value.size();) {
        const char32_t key = NextCharacter(value, at);
        if (key < 32 || key == 127) {
            if (observer != nullptr) {
                observer->key(key, 0, KeyOutcome::Skipped);
            }
            continue;
        }
        // A non-ASCII character reaches the filter whole, as the window's input method delivers it; every filter
        // drops it.
        const std::uint64_t before = model.recalculations;
        char32_t inserted = 0;
        const KeyOutcome outcome = TypeKeyAtEnd(model, field, key, inserted, othersMarked);
        if (outcome == KeyOutcome::Inserted) {
            lastKeyRecalculated = model.recalculations != before;
        }
        if (observer != nullptr) {
            observer->key(key, inserted, outcome);
        }
    }
    // Enter reads the box again. When the key that filled it has just recalculated from it, the box shows the
    // program's own text for the value, and reading that once more gives the same fields; Enter then only ends the
    // reader's raw data, as its key filter does first. Not so for an EM4100 frame: a frame digit with one unknown
    // bit reads back as "x" as a whole, so the code could come back with fewer known digits.
    if (lastKeyRecalculated && !(field == FieldId::EditDane && ChipGroupOf(model.FChipType) == ChipGroup::Em4100)) {
        model.FRawReaderData = false;
    } else {
        KeyPress(model, field, kEnterKey);
    }
    return model[field].colour != FieldColour::Red;
}

} // namespace codarvine
