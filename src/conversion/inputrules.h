// What may be typed into each field, when typing starts the recalculation, how a hand edit marks the shown
// results as stale, and how a click chooses the field that keyboard mode types.
#pragma once

#include "conversion/fieldmodel.h"

namespace codarvine {

inline constexpr char32_t kEnterKey = 13;
inline constexpr char32_t kDroppedKey = 0;

// Key filters, run on every typed character before the edit box inserts it. They return the character to insert
// (possibly changed) or kDroppedKey. Enter starts the recalculation with the sender as source and is passed on.
char32_t EditKeyPressHex(FieldModel& model, FieldId sender, char32_t key);
char32_t EditKeyPressDigit(FieldModel& model, FieldId sender, char32_t key);
char32_t EditKeyPressDigitColon(FieldModel& model, FieldId sender, char32_t key);
// The filter bound to the field by its kind.
char32_t KeyPress(FieldModel& model, FieldId sender, char32_t key);

// Change rules, run after every change of an edit box's text (typed, pasted or written by the program).
void EditChange(FieldModel& model, FieldId sender);
void EditChangeZPrzecinkiem(FieldModel& model, FieldId sender);
// The change rule bound to the field by its kind.
void TextChanged(FieldModel& model, FieldId sender);

// A new text in an edit box followed by its change rule, as the edit box raises it.
void WriteFieldText(FieldModel& model, FieldId field, std::string text);

// Click on an edit box or panel: in keyboard mode it becomes the keyboard source; otherwise the choice is forgotten.
void EditClick(FieldModel& model, FieldId sender);
void PanelClick(FieldModel& model, FieldId sender);

// Keyboard mode on or off: the remembered source keeps its place and is shown highlighted only while it is on.
void SwitchKeyboardMode(FieldModel& model, bool on);

} // namespace codarvine
