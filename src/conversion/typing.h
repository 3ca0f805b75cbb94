// A user at an edit box: clearing it, typing a value character by character and pressing Enter, with the
// box's key filter, maximum length and change rule applied as the window applies them.
#pragma once

#include "conversion/fieldmodel.h"

#include <cstddef>
#include <string_view>

namespace codarvine {

// What became of one typed character.
enum class KeyOutcome {
    Inserted, // the box took it (possibly changed by its key filter: upper case, a separator as the comma)
    Refused,  // the key filter dropped it
    NoRoom,   // the box was full (for a Wiegand box: full but for the place its comma needs)
    Skipped,  // a control character, which typing never inserts
};

// Told of every character EnterValue types, for a caller that reports what the box did not take as it was given.
// It only looks: the window types without one, and the rules run the same with or without it.
class TypingObserver {
public:
    virtual ~TypingObserver() = default;
    // `inserted` is the character the box took (Inserted only).
    virtual void key(char32_t typed, char32_t inserted, KeyOutcome outcome) = 0;
    // Keys the box took in one step, character by character `typed` as `inserted` (the leading code digits of a
    // value typed into an empty hexadecimal box), told once the step is done. By default each as an inserted key.
    virtual void keysInserted(std::string_view typed, std::string_view inserted) {
        for (std::size_t i = 0; i < typed.size(); ++i) {
            key(static_cast<unsigned char>(typed[i]), static_cast<unsigned char>(inserted[i]), KeyOutcome::Inserted);
        }
    }
};

// Types one character at the end of the field's text: filter, then insertion if the box has room, then the
// change rule. Returns true when a character was inserted.
bool TypeKey(FieldModel& model, FieldId field, char32_t key);
// The same, saying what became of the character; `inserted` receives the character inserted.
KeyOutcome TypeKeyOutcome(FieldModel& model, FieldId field, char32_t key, char32_t& inserted);

// Clears the field, types every character of `value` (control characters are skipped) and presses Enter.
// Returns true when the field could be read, that is when it is not shown red afterwards.
bool EnterValue(FieldModel& model, FieldId field, std::string_view value, TypingObserver* observer = nullptr);

} // namespace codarvine
