#include "conversion/inputrules.h"

#include "conversion/recalculation.h"

namespace codarvine {

namespace {

bool IsControl(char32_t key) {
    return key < 32;
}
bool IsDigit(char32_t key) {
    return key >= '0' && key <= '9';
}

// Common first step of every key filter. Returns true when the key was Enter and has been handled.
bool HandleEnter(FieldModel& model, FieldId sender, char32_t key) {
    model.FRawReaderData = false; // the user is editing: the reader's raw data no longer stands
    if (key != kEnterKey) {
        return false;
    }
    PoprawZawartosc(model, sender);
    return true;
}

bool HasComma(const FieldModel& model, FieldId field) {
    return model.text(field).find(',') != std::string::npos;
}

// A hand edit: until the next recalculation every other field shows the previous code's numbers, which must not pass
// for the edited field's.
void MarkResultsStale(FieldModel& model, FieldId sender, KnownChange known) {
    if (model.FFillingFromReader) {
        return;
    }
    model.saveEnabled = false;
    if (known.othersMarked) {
        return; // every typed key of a value would mark the same fields again
    }
    for (FieldState& f : model.fields) {
        f.stale = !f.text.empty();
    }
    model[sender].stale = false;
}

// Text that arrived other than by typing (pasted, dropped) may hold characters the key filter would have refused, or
// more than the box holds; such a field cannot be read, and nothing is derived from it. The reason stays with the
// field until its text can be read again.
bool MarkedUnreadable(FieldModel& model, FieldId sender, KnownChange known) {
    FieldState& f = model[sender];
    // A key its filter gave, added where the box had room to a text that could be read and that ends in no blank (which
    // the key would bring inside the text), leaves it readable.
    if (known.keyAppended && f.problem.kind == TextProblem::Kind::None &&
        (f.text.size() < 2 || static_cast<unsigned char>(f.text[f.text.size() - 2]) > ' ')) {
        return false;
    }
    const TextProblem problem = FindTextProblem(Info(sender).kind, f.maxLength, f.text);
    const bool hadProblem = f.problem.kind != TextProblem::Kind::None;
    f.problem = problem;
    if (problem.kind != TextProblem::Kind::None) {
        f.colour = FieldColour::Red;
        return true;
    }
    if (hadProblem) {
        f.colour =
            model.FKeyboardMode && model.FKeyboardSource == sender ? FieldColour::Highlighted : FieldColour::Default;
    }
    return false;
}

} // namespace

char32_t HexDigitKey(char32_t key) {
    if (key >= 'a' && key <= 'f') {
        return key - 'a' + 'A';
    }
    if (key == 'X' || key == 'x') {
        return 'x';
    }
    return IsDigit(key) || (key >= 'A' && key <= 'F') ? key : kDroppedKey;
}

char32_t EditKeyPressHex(FieldModel& model, FieldId sender, char32_t key) {
    if (HandleEnter(model, sender, key)) {
        return key;
    }
    return IsControl(key) ? key : HexDigitKey(key);
}

char32_t EditKeyPressDigit(FieldModel& model, FieldId sender, char32_t key) {
    if (HandleEnter(model, sender, key)) {
        return key;
    }
    return IsControl(key) || IsDigit(key) ? key : kDroppedKey;
}

char32_t EditKeyPressDigitColon(FieldModel& model, FieldId sender, char32_t key) {
    if (HandleEnter(model, sender, key)) {
        return key;
    }
    if (key == ' ' || key == ',' || key == '-' || key == '.' || key == '_') {
        return HasComma(model, sender) ? kDroppedKey : U',';
    }
    if (IsDigit(key)) {
        // Without a separator the last place is kept for the comma the recalculation puts in.
        const FieldState& f = model[sender];
        const bool room = FewerCharactersThan(f.text, f.maxLength - 1);
        return room || HasComma(model, sender) ? key : kDroppedKey;
    }
    return IsControl(key) ? key : kDroppedKey;
}

char32_t KeyPress(FieldModel& model, FieldId sender, char32_t key) {
    switch (Info(sender).kind) {
    case FieldKind::Data:
    case FieldKind::Code:
        return EditKeyPressHex(model, sender, key);
    case FieldKind::Decimal:
        return EditKeyPressDigit(model, sender, key);
    case FieldKind::Wiegand24:
    case FieldKind::Wiegand32:
        return EditKeyPressDigitColon(model, sender, key);
    case FieldKind::Panel:
        break;
    }
    return kDroppedKey;
}

void EditChange(FieldModel& model, FieldId sender, KnownChange known) {
    if (model.FRecalculating) {
        return;
    }
    MarkResultsStale(model, sender, known);
    if (MarkedUnreadable(model, sender, known)) {
        return;
    }
    const FieldState& f = model[sender];
    // A text of fewer bytes than the box holds cannot fill it: only then are its characters counted.
    if (static_cast<int>(f.text.size()) >= f.maxLength && static_cast<int>(CharacterCount(f.text)) == f.maxLength) {
        PoprawZawartosc(model, sender);
    }
}

void EditChangeZPrzecinkiem(FieldModel& model, FieldId sender, KnownChange known) {
    if (model.FRecalculating) {
        return;
    }
    MarkResultsStale(model, sender, known);
    if (MarkedUnreadable(model, sender, known)) {
        return;
    }
    const FieldState& f = model[sender];
    if (FewerCharactersThan(f.text, f.maxLength - 1)) {
        return; // not yet full, even with the comma the recalculation would put in
    }
    const int length = static_cast<int>(CharacterCount(f.text));
    if (length == f.maxLength || (length == f.maxLength - 1 && !HasComma(model, sender))) {
        PoprawZawartosc(model, sender);
    }
}

void TextChanged(FieldModel& model, FieldId sender, KnownChange known) {
    if (IsWiegand(sender)) {
        EditChangeZPrzecinkiem(model, sender, known);
    } else if (IsEditBox(sender)) {
        EditChange(model, sender, known);
    }
}

void WriteFieldText(FieldModel& model, FieldId field, std::string text) {
    if (model[field].text == text) {
        return; // an edit box raises no change for the same text
    }
    model[field].text = std::move(text);
    TextChanged(model, field);
}

std::string EditPaste(FieldModel& model, FieldId sender, std::string_view given) {
    model.FRawReaderData = false; // the user is editing: the reader's raw data no longer stands
    return PrepareValue(sender, given);
}

void PasteText(FieldModel& model, FieldId field, std::string_view given) {
    WriteFieldText(model, field, EditPaste(model, field, given));
}

void EditClick(FieldModel& model, FieldId sender) {
    if (model.FKeyboardSource) {
        model[*model.FKeyboardSource].colour = FieldColour::Default;
        model.FKeyboardSource.reset();
    }
    if (model.FKeyboardMode) {
        model.FKeyboardSource = sender;
        model[sender].colour = FieldColour::Highlighted;
    }
}

void PanelClick(FieldModel& model, FieldId sender) {
    EditClick(model, sender);
}

void SwitchKeyboardMode(FieldModel& model, bool on) {
    model.FKeyboardMode = on;
    if (model.FKeyboardSource) {
        model[*model.FKeyboardSource].colour = on ? FieldColour::Highlighted : FieldColour::Default;
    }
}

} // namespace codarvine
