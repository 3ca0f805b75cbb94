// What the main window shows of one tag code, held without the window: every field's text, hint, colour and
// maximum length by component name, and the state that the recalculation and the input rules share.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fields.h"
#include "conversion/givenvalue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace codarvine {

enum class FieldColour {
    Default,
    Red,         // the field could not be read
    Highlighted, // the field chosen for keyboard mode (sky blue)
};

struct FieldState {
    FieldState() = default;
    FieldState(const FieldState&) = default;
    FieldState(FieldState&&) noexcept = default;
    FieldState& operator=(FieldState&&) noexcept = default;
    ~FieldState() = default;
    // Member by member, with an empty text or hint (most of a fresh model's) written as cleared: the command-line
    // converter puts its model back as it was before every value it types.
    FieldState& operator=(const FieldState& other) {
        if (this != &other) {
            CopyText(text, other.text);
            CopyText(hint, other.hint);
            colour = other.colour;
            maxLength = other.maxLength;
            problem = other.problem;
            stale = other.stale;
        }
        return *this;
    }

    std::string text; // a panel's caption
    std::string hint;
    FieldColour colour = FieldColour::Default;
    int maxLength = 0; // 0 for panels
    // Why the text the user gave cannot be read as it stands (a character the field cannot read, more characters
    // than it holds); None once it can, or once the program writes the field.
    TextProblem problem;
    // The text belongs to the code shown before a hand edit left its source field incomplete or unreadable; it stays
    // so until the next recalculation writes every field again.
    bool stale = false;

private:
    static void CopyText(std::string& to, const std::string& from) {
        if (from.empty()) {
            to.clear();
        } else {
            to = from;
        }
    }
};

struct FieldModel {
    // The window as designed, before start-up has applied a standard.
    FieldModel();

    FieldState& operator[](FieldId id) { return fields[Index(id)]; }
    const FieldState& operator[](FieldId id) const { return fields[Index(id)]; }
    const std::string& text(FieldId id) const { return fields[Index(id)].text; }

    std::array<FieldState, kFieldCount> fields;

    std::string FCodeHex;  // normal code text: empty, 32 (from a hexadecimal field) or 16 characters (from a number)
    std::string FCodeHexR; // reversed code text, same forms
    std::uint64_t FCodeValue = 0;
    std::int32_t FCodeLength = 0;
    std::int32_t FCodeLengthR = 0;
    std::int32_t FChipType = 0;
    bool FRecalculating = false;
    bool FFillingFromReader = false;
    bool FRawReaderData = false; // EditDane holds the reader's complete data and is left as it is
    bool FKeyboardMode = false;
    std::optional<FieldId> FKeyboardSource;

    bool saveEnabled = false; // BitBtnZapisz and MenuItemZapisz; never while any field is stale

    // Whether the recalculation writes the decimal and Wiegand fields' hints. Rows that show no hints (the
    // converter's csv and text) leave them as they were and save a third of the recalculation's work.
    bool hintsWritten = true;

    // Recalculations started on this model, so that a caller can tell whether a key press started one.
    std::uint64_t recalculations = 0;

    // ComboBoxStandard: the selected position (-1 for none) and its hint.
    int standardIndex = -1;
    ChipDescription standardHint;
    bool standardShowsHint = false;
};

// Whether any field shows the previous code's numbers (FieldState::stale).
bool AnyStale(const FieldModel& model);

} // namespace codarvine
