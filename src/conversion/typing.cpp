#include "typing.h"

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
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            continue;
        }
        // Bytes of non-ASCII characters pass through the filters as they are; every filter drops them.
        TypeKey(model, field, byte);
    }
    KeyPress(model, field, kEnterKey);
    return model[field].colour != FieldColour::Red;
}

} // namespace codarvine
