/*
 * Lists the columns the card list can offer and gives each its heading and settings key, looking
 * at which variant alternative is held.
 */
#include "gui/formcolumn.h"

namespace codarvine {

std::vector<FormColumn> EveryFormColumn() {
    std::vector<FormColumn> every;
    for (const FieldInfo& field : AllFields()) {
        every.emplace_back(field.id);
    }
    for (const WiegandWidth width : {WiegandWidth::W26, WiegandWidth::W34}) {
        every.emplace_back(width);
    }
    return every;
}

QString FormColumnHeading(FormColumn column) {
    if (const auto* field = std::get_if<FieldId>(&column)) {
        return QString::fromUtf8(Info(*field).shortName);
    }
    // FormColumn has only two alternatives, so once get_if finds no field, std::get for the width
    // cannot throw.
    return QString::fromUtf8(WiegandFrameName(std::get<WiegandWidth>(column)));
}

QString FormColumnKey(FormColumn column) {
    if (const auto* field = std::get_if<FieldId>(&column)) {
        return QString::fromUtf8(Info(*field).componentName);
    }
    return QString::fromUtf8(WiegandFrameName(std::get<WiegandWidth>(column)));
}

} // namespace codarvine
