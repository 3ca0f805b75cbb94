/*
 * Fills a fresh model's fields from the static field table, so that only panels start with text,
 * and scans the fields for any still marked stale.
 */
#include "conversion/fieldmodel.h"

namespace codarvine {

FieldModel::FieldModel() {
    for (const FieldInfo& info : AllFields()) {
        FieldState& f = fields[Index(info.id)];
        f.maxLength = info.designMaxLength;
        f.hint = std::string(info.designHint);
        if (info.kind == FieldKind::Panel) {
            f.text = std::string(info.componentName); // the form's captions, cleared by the first refresh
        }
    }
}

bool AnyStale(const FieldModel& model) {
    for (const FieldState& f : model.fields) {
        if (f.stale) {
            return true;
        }
    }
    return false;
}

} // namespace codarvine
