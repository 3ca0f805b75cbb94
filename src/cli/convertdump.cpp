// A tag from a dump file: taken in as the reader takes a tag, or, for a key that only carries Wiegand data, typed
// into the Wiegand field as the pair printed on the card.
#include "cli/convertcli.h"

#include "conversion/dumpintake.h"
#include "conversion/readerintake.h"

namespace codarvine {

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
    m_working = m_started;
    const FieldId field = FieldId::EditWEG24A;
    m_typed.clear();
    // Both numbers fit their parts of the field; should the field still change one, no row is better than a
    // different card's.
    if (!TakeInDumpedWiegand(m_working, m_catalogue, key, &m_typed) ||
        !DescribeChanges(m_typed, m_working, field).empty()) {
        return false;
    }
    appendRow(out, field, lineFields, input, true, m_working);
    return true;
}

} // namespace codarvine
