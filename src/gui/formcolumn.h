// The forms of a card that the list of cards read can show as columns: its fields and the raw Wiegand frames.
#pragma once

#include "conversion/fields.h"
#include "conversion/wiegandframe.h"

#include <QString>

#include <variant>
#include <vector>

namespace codarvine {

// One of the card's fields, or a raw Wiegand frame (W26, W34) built from its code.
using FormColumn = std::variant<FieldId, WiegandWidth>;

// Every form in the order of the choice of columns: the fields, then the frames.
std::vector<FormColumn> EveryFormColumn();
// The column's heading ("Hex", "W26") and the name the settings keep it by ("EditHex", "W26").
QString FormColumnHeading(FormColumn column);
QString FormColumnKey(FormColumn column);

} // namespace codarvine
