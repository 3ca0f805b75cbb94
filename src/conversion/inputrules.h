// What may be typed into each field, when typing starts the recalculation, how a hand edit marks the shown
// results as stale, and how a click chooses the field that keyboard mode types.
#pragma once

#include "conversion/fieldmodel.h"

#include <string>
#include <string_view>

namespace codarvine {

inline constexpr char32_t kEnterKey = 13;
inline constexpr char32_t kDroppedKey = 0;

// What the hexadecimal boxes' key filter makes of a key as a code digit: upper case, "x" for an unknown digit;
// kDroppedKey for any other key (control keys included, which the filter lets through as they are).
char32_t HexDigitKey(char32_t key);

// Key filters, run on every typed character before the edit box inserts it. They return the character to insert
// (possibly changed) or kDroppedKey. Enter starts the recalculation with the sender as source and is passed on.
char32_t EditKeyPressHex(FieldModel& model, FieldId sender, char32_t key);
char32_t EditKeyPressDigit(FieldModel& model, FieldId sender, char32_t key);
char32_t EditKeyPressDigitColon(FieldModel& model, FieldId sender, char32_t key);
// The filter bound to the field by its kind.
char32_t KeyPress(FieldModel& model, FieldId sender, char32_t key);

// What the caller of a change rule knows of the change, so that the rule leaves out work whose outcome is already
// known; the outcome is the same either way. The window knows nothing of the kind; a value typed key by key does.
struct KnownChange {
    // One character that the field's key filter gave was added at the end of the text, and the box had room for it.
    bool keyAppended = false;
    // The other fields stand marked stale for this field's hand edit, and none of them has been written since.
    bool othersMarked = false;
};

// Change rules, run after every change of an edit box's text (typed, pasted or written by the program). A hand edit
// marks every other field stale and disables saving until a recalculation; a text the field cannot read as it stands
// turns red with its problem.
void EditChange(FieldModel& model, FieldId sender, KnownChange known = {});
void EditChangeZPrzecinkiem(FieldModel& model, FieldId sender, KnownChange known = {});
// The change rule bound to the field by its kind.
void TextChanged(FieldModel& model, FieldId sender, KnownChange known = {});

// A new text in an edit box followed by its change rule, as the edit box raises it.
void WriteFieldText(FieldModel& model, FieldId field, std::string text);

// Text given to an edit box whole (pasted, dropped, committed by an input method) instead of typed key by key: the
// text the box is to insert for `given` (PrepareValue). It is inserted whole, never cut at the box's length: the
// change rule then turns a text the field cannot read, or one longer than the field, red with its reason.
std::string EditPaste(FieldModel& model, FieldId sender, std::string_view given);
// A paste over the whole text of the field: EditPaste, then the new text with its change rule.
void PasteText(FieldModel& model, FieldId field, std::string_view given);

// Click on an edit box or panel: in keyboard mode it becomes the keyboard source; otherwise the choice is forgotten.
void EditClick(FieldModel& model, FieldId sender);
void PanelClick(FieldModel& model, FieldId sender);

// Keyboard mode on or off: the remembered source keeps its place and is shown highlighted only while it is on.
void SwitchKeyboardMode(FieldModel& model, bool on);

} // namespace codarvine
