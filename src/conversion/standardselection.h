// Applying a chip standard to the fields: code and data lengths, the code redisplayed under the new rules.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"

namespace codarvine {

// Sets the lengths for chip type `t`, shows the right end of the kept code in both orders and refreshes every
// field. The code itself (FCodeHex) is never changed, so switching back shows the longer code again.
void ApplyStandard(FieldModel& model, std::int32_t t);

// Applies the entry at model.standardIndex and shows its description as the list's hint.
void ComboBoxStandardSelect(FieldModel& model, const ChipCatalogue& catalogue);

// Makes the entry at `position` the list's selection and applies it, as a choice in the list does.
void SelectStandard(FieldModel& model, const ChipCatalogue& catalogue, int position);

// The conversion side of the window's start-up: first entry selected and applied, keyboard mode off.
void StartUp(FieldModel& model, const ChipCatalogue& catalogue);

} // namespace codarvine
