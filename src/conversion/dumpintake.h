// A tag dump's tag taken into the fields, the same for the window and the command-line converter: a tag as the reader
// takes one, a key that only carries Wiegand data (an H10301 key) as the pair printed on the card typed into WEG24A.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"
#include "conversion/tagdump.h"
#include "conversion/typing.h"

#include <string>

namespace codarvine {

// "facility,card" of a Wiegand 26 key: the facility in the 8 bits above the 16-bit card number.
std::string DumpedWiegandPair(const DumpedWiegand& key);

// Selects the catalogue's first EM4100 standard (the cards that carry Wiegand data are 125 kHz cards too) and types the
// key's pair into WEG24A, as the user types the pair printed on such a card. False, the model left as it was, for a
// width other than 26 bits, a catalogue without EM4100, or a pair the field does not take whole: no number is better
// than another card's.
bool TakeInDumpedWiegand(FieldModel& model, const ChipCatalogue& catalogue, const DumpedWiegand& key,
                         TypingObserver* observer = nullptr);

} // namespace codarvine
