// Taking a tag read by the reader into the fields: the reader names the chip standard, the code bytes go into
// EditDane (8-byte chips, the reader's full data) or EditHex (4- and 7-byte codes), and the recalculation fills
// every other field.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace codarvine {

// Selects and applies the standard that lists `chipType` and writes the code bytes as the window would, with
// FFillingFromReader set. Returns false, changing nothing, when no standard lists the chip type or there are no
// code bytes. After a true result the caller types the keyboard source, then calls EndReaderIntake.
bool TakeInReaderTag(FieldModel& model, const ChipCatalogue& catalogue, std::int32_t chipType,
                     const std::vector<std::uint8_t>& codeBytes);
void EndReaderIntake(FieldModel& model);

// What the caller does at each step of taking a tag in; an empty step is left out.
struct ReaderIntakeSteps {
    std::function<void()> show;               // the model holds the tag: show its standard and the fields
    std::function<void()> typeKeyboardSource; // keyboard mode types the chosen field (FFillingFromReader still set)
    std::function<void()> beep;               // the tag has been taken in
};

// The whole intake of a read tag, in its order: TakeInReaderTag, show, type the keyboard source, EndReaderIntake,
// beep. Returns false, changing nothing and taking no step, for a tag that TakeInReaderTag does not take.
bool RunReaderIntake(FieldModel& model, const ChipCatalogue& catalogue, std::int32_t chipType,
                     const std::vector<std::uint8_t>& codeBytes, const ReaderIntakeSteps& steps);

} // namespace codarvine
