/*
 * Moves the field model from one chip standard to another. A list position leads to a catalogue
 * entry, whose first chip type sets the field lengths; the shown codes are then cut anew from
 * FCodeHex and RefreshFields derives the other fields from them.
 */
#include "conversion/standardselection.h"

#include "chiptypes/chipgroups.h"
#include "conversion/codeformats.h"
#include "conversion/recalculation.h"

namespace codarvine {

namespace {

// A code of n characters or fewer comes back whole, and a negative n counts as 0.
std::string RightEnd(const std::string& code, int n) {
    const auto count = static_cast<std::size_t>(n < 0 ? 0 : n);
    return code.size() <= count ? code : code.substr(code.size() - count);
}

} // namespace

void ApplyStandard(FieldModel& model, std::int32_t t) {
    model.FRecalculating = true;
    const ChipGroup group = ChipGroupOf(t);
    // A chip type without a group keeps the lengths already set.
    if (group != ChipGroup::None) {
        const ChipGroupWidths w = Widths(group);
        model[FieldId::EditHex].maxLength = w.codeDigits;
        model[FieldId::EditHexR].maxLength = w.codeDigits;
        model[FieldId::EditDane].maxLength = w.dataLength;
        if (group == ChipGroup::Em4100) {
            model[FieldId::EditDane].text.clear(); // a frame of another standard must not be read as EM4100
        }
    }
    model[FieldId::EditHex].text = RightEnd(model.FCodeHex, model[FieldId::EditHex].maxLength);
    // Takes `t` because FChipType still holds the previous type here.
    model.FCodeHexR = ReverseCode(t, model.FCodeHex);
    model[FieldId::EditHexR].text = RightEnd(model.FCodeHexR, model[FieldId::EditHexR].maxLength);
    // Must precede RefreshFields, which builds EditDane for FChipType and also clears
    // FRecalculating at its end.
    model.FChipType = t;
    RefreshFields(model);
}

void ComboBoxStandardSelect(FieldModel& model, const ChipCatalogue& catalogue) {
    // Cleared first, even when the index is out of range, so that the refresh rebuilds EditDane
    // instead of keeping the reader's data.
    model.FRawReaderData = false;
    const int i = model.standardIndex;
    if (i < 0 || i >= static_cast<int>(catalogue.size())) {
        return;
    }
    const tPozycjaKarta& entry = catalogue[static_cast<std::size_t>(i)];
    // Needs an entry with at least one chip type, as front() on an empty list is undefined.
    ApplyStandard(model, entry.ChipTypes.front());
    if (!DescriptionLines(entry.Description).empty()) {
        model.standardHint = entry.Description;
        model.standardShowsHint = true;
    } else {
        model.standardShowsHint = false;
    }
}

void SelectStandard(FieldModel& model, const ChipCatalogue& catalogue, int position) {
    model.standardIndex = position;
    ComboBoxStandardSelect(model, catalogue);
}

void StartUp(FieldModel& model, const ChipCatalogue& catalogue) {
    model.FFillingFromReader = false;
    // With an empty catalogue the index is -1 and ComboBoxStandardSelect returns early.
    model.standardIndex = catalogue.empty() ? -1 : 0;
    if (!catalogue.empty()) {
        ApplyStandard(model, catalogue.front().ChipTypes.front());
    }
    ComboBoxStandardSelect(model, catalogue);
    model.FRawReaderData = false;
    model.FKeyboardMode = false;
    model.FKeyboardSource.reset();
}

} // namespace codarvine
