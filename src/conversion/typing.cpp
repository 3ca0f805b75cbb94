#include "typing.h"

#include "chipgroups.h"
#include "inputrules.h"

namespace codarvine {

bool TypeKey(FieldModel& model, FieldId field, char32_t key) {
    const char32_t accepted = KeyPress(model, field, key);
    if (accepted == kDroppedKey || accepted < 32 || accepted > 126) {
        return false; // control keys (Enter included) insert nothing
    }
    FieldState& f = model[field];
    if (static_cast<int>(f.text.size()) >= f.maxLength) {
        return false; // the edit box itself refuses a character beyond its maximum length
    }
    f.text.push_back(static_cast<char>(accepted));
    TextChanged(model, field);
    return true;
}

bool EnterValue(FieldModel& model, FieldId field, std::string_view value) {
    WriteFieldText(model, field, std::string());
    bool lastKeyRecalculated = false;
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            continue;
        }
        // Bytes of non-ASCII characters pass through the filters as they are; every filter drops them.
        const std::uint64_t before = model.recalculations;
        if (TypeKey(model, field, byte)) {
            lastKeyRecalculated = model.recalculations != before;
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
