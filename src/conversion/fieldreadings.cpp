/*
 * Finds which reader inputs explain a stored set of field texts by running candidates forward: the
 * bytes in the code and data fields go through the normal reader intake under each chip type of
 * the catalogue, and a candidate counts when every field matches. Trials start from copies of one
 * started-up model, so none affects the next. The standard lookup reduces these readings to one
 * answer and caches it.
 */
#include "conversion/fieldreadings.h"

#include "chiptypes/hextext.h"
#include "conversion/readerintake.h"
#include "conversion/standardselection.h"

#include <set>

namespace codarvine {

// The catalogue is held by reference and must outlive this object.
FieldReadings::FieldReadings(const ChipCatalogue& catalogue) : m_catalogue(catalogue) {
    StartUp(m_fresh, m_catalogue);
}

std::vector<CardReading> FieldReadings::readingsOf(const CardFieldTexts& texts) const {
    std::vector<std::vector<std::uint8_t>> codes;
    for (const FieldId id : {FieldId::EditHex, FieldId::EditDane}) {
        const std::string& text = texts[Index(id)];
        if (const auto bytes = text.size() % 2 == 0 ? ParseHexBytes(text) : std::nullopt;
            bytes && (bytes->size() == 4 || bytes->size() == 7 || bytes->size() == 8)) {
            codes.push_back(*bytes);
        }
    }
    std::vector<CardReading> readings;
    std::set<std::int32_t> tried;
    for (const tPozycjaKarta& entry : m_catalogue) {
        for (const std::int32_t chipType : entry.ChipTypes) {
            // A chip type listed under several standards is tried once; the standard reported is
            // the one the intake leaves selected.
            if (!tried.insert(chipType).second) {
                continue;
            }
            for (const std::vector<std::uint8_t>& code : codes) {
                FieldModel model = m_fresh;
                if (!TakeInReaderTag(model, m_catalogue, chipType, code)) {
                    continue;
                }
                bool same = true;
                for (std::size_t i = 0; i < kFieldCount && same; ++i) {
                    same = model.fields[i].text == texts[i];
                }
                if (same) {
                    readings.push_back({model.standardIndex, chipType, code});
                }
            }
        }
    }
    return readings;
}

int FieldReadings::standardOf(const CardFieldTexts& texts) {
    if (const auto known = m_standardOf.find(texts); known != m_standardOf.end()) {
        return known->second;
    }
    // A set, because one standard can match through several chip types or through both fields.
    std::set<int> standards;
    for (const CardReading& reading : readingsOf(texts)) {
        standards.insert(reading.standardIndex);
    }
    const int standard = standards.size() == 1 ? *standards.begin() : -1;
    m_standardOf.emplace(texts, standard);
    return standard;
}

} // namespace codarvine
