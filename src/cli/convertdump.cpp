// A tag from a dump file: taken in as the reader takes a tag, or, for a key that only carries Wiegand data, typed
// into the Wiegand field as the pair printed on the card.
#include "cli/convertcli.h"

#include "chiptypes/chipgroups.h"
#include "conversion/readerintake.h"
#include "conversion/standardselection.h"
#include "conversion/typing.h"

#include <string>

namespace codarvine {

namespace {

// The catalogue's first 125 kHz EM4100 standard: the cards that carry Wiegand data are 125 kHz cards too.
int Em4100Entry(const ChipCatalogue& catalogue) {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        for (const std::int32_t chipType : catalogue[i].ChipTypes) {
            if (ChipGroupOf(chipType) == ChipGroup::Em4100) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

} // namespace

bool Converter::convertTag(std::string_view input, const DumpedTag& tag, std::span<const std::string> lineFields,
                           std::string& out) {
    m_working = m_started;
    if (!TakeInReaderTag(m_working, m_catalogue, tag.chipType, tag.codeBytes)) {
        return false;
    }
    EndReaderIntake(m_working);
    // The reader's full data goes into Dane, a UID into Hex.
    const FieldId from = tag.codeBytes.size() == 8 ? FieldId::EditDane : FieldId::EditHex;
    appendRow(out, from, lineFields, input, true, m_working);
    return true;
}

bool Converter::convertWiegand(std::string_view input, const DumpedWiegand& key,
                               std::span<const std::string> lineFields, std::string& out) {
    const int entry = Em4100Entry(m_catalogue);
    if (key.width != WiegandWidth::W26 || entry < 0) {
        return false;
    }
    m_working = m_started;
    SelectStandard(m_working, m_catalogue, entry);
    // The facility in the 8 bits above the 16-bit card number.
    const std::string pair = std::to_string(key.dataBits >> 16) + "," + std::to_string(key.dataBits & 0xFFFFU);
    const FieldId field = FieldId::EditWEG24A;
    m_typed.clear();
    // Both numbers fit their parts of the field; should the field still change one, no row is better than a
    // different card's.
    if (!EnterValue(m_working, field, PrepareValue(field, pair), &m_typed) ||
        !DescribeChanges(m_typed, m_working, field).empty()) {
        return false;
    }
    appendRow(out, field, lineFields, input, true, m_working);
    return true;
}

} // namespace codarvine
