// The recalculation: from the one field that was filled, the code in both byte orders, and from the code every
// other field.
#pragma once

#include "conversion/fieldmodel.h"

#include <string_view>

namespace codarvine {

// Reads `source`, derives FCodeHex/FCodeHexR and rewrites every field; a source that cannot be read turns red.
void PoprawZawartosc(FieldModel& model, FieldId source);

// Rewrites every decimal, panel and Wiegand field from EditHex/EditHexR, then EditDane from FCodeHex.
void RefreshFields(FieldModel& model);

// Writes one edit box or panel from a code text.
void FillField(FieldModel& model, FieldId field, std::string_view code);

// Writes EditDane from the normal code text and sets the enabled state of the save command.
void FillDataField(FieldModel& model, std::int32_t chipType, std::string_view code);

// Leading and trailing blanks and control characters removed.
std::string_view TrimBlanks(std::string_view text);

} // namespace codarvine
