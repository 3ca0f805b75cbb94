/*
 * Puts a read tag into the field model by selecting the standard that lists its chip type and
 * writing its bytes as hexadecimal digits into one field. FFillingFromReader is set when a tag is
 * accepted and stays set until EndReaderIntake, so that the display and typing steps run while it
 * holds.
 */
#include "conversion/readerintake.h"

#include "chiptypes/hextext.h"
#include "conversion/inputrules.h"
#include "conversion/recalculation.h"
#include "conversion/standardselection.h"

namespace codarvine {

bool TakeInReaderTag(FieldModel& model, const ChipCatalogue& catalogue, std::int32_t chipType,
                     const std::vector<std::uint8_t>& codeBytes) {
    int position = -1;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        for (std::int32_t t : catalogue[i].ChipTypes) {
            if (t == chipType) {
                position = static_cast<int>(i); // the last listing entry stays selected
            }
        }
    }
    const std::size_t count = codeBytes.size();
    // Tested before the first write to the model, so a refused tag leaves it untouched.
    if (position < 0 || (count != 4 && count != 7 && count != 8)) {
        return false;
    }
    // ComboBoxStandardSelect reads this index, sets the field lengths compared below and clears
    // FRawReaderData, so it has to run before that flag is given its new value.
    model.standardIndex = position;
    model.FFillingFromReader = true;
    ComboBoxStandardSelect(model, catalogue);

    const std::string hex = CodeBytesToHex(codeBytes, static_cast<int>(count));
    if (count == 8) {
        // The reader's data at the field's full length stands as read; the code is derived from it.
        model.FRawReaderData = static_cast<int>(hex.size()) == model[FieldId::EditDane].maxLength;
        // The flag is already set here because FillDataField leaves EditDane alone while it holds.
        // Eight bytes make 16 digits, so it is set only for a field 16 long.
        WriteFieldText(model, FieldId::EditDane, hex);
        if (!model.FRawReaderData) {
            PoprawZawartosc(model, FieldId::EditDane);
        }
    } else {
        WriteFieldText(model, FieldId::EditHex, hex);
        // Measured on the field after the write. Four bytes give 8 digits; in a field of 14
        // PoprawZawartosc completes them with "x" on the right.
        if (static_cast<int>(model.text(FieldId::EditHex).size()) != model[FieldId::EditHex].maxLength) {
            PoprawZawartosc(model, FieldId::EditHex);
        }
    }
    return true;
}

void EndReaderIntake(FieldModel& model) {
    model.FFillingFromReader = false;
}

bool RunReaderIntake(FieldModel& model, const ChipCatalogue& catalogue, std::int32_t chipType,
                     const std::vector<std::uint8_t>& codeBytes, const ReaderIntakeSteps& steps) {
    if (!TakeInReaderTag(model, catalogue, chipType, codeBytes)) {
        return false;
    }
    // Calling an empty std::function throws, hence the test.
    const auto run = [](const std::function<void()>& step) {
        if (step) {
            step();
        }
    };
    run(steps.show);
    run(steps.typeKeyboardSource);
    EndReaderIntake(model);
    run(steps.beep);
    return true;
}

} // namespace codarvine
