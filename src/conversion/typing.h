// A user at an edit box: clearing it, typing a value character by character and pressing Enter, with the
// box's key filter, maximum length and change rule applied as the window applies them.
#pragma once

#include "conversion/fieldmodel.h"

#include <string_view>

namespace codarvine {

// Types one character at the end of the field's text: filter, then insertion if the box has room, then the
// change rule. Returns true when a character was inserted.
bool TypeKey(FieldModel& model, FieldId field, char32_t key);

// Clears the field, types every character of `value` (control characters are skipped) and presses Enter.
// Returns true when the field could be read, that is when it is not shown red afterwards.
bool EnterValue(FieldModel& model, FieldId field, std::string_view value);

} // namespace codarvine
