/*
 * Takes a dumped 26-bit Wiegand key into the field model by typing it as a user would, with the
 * Em4100 standard selected first. The work is done on a copy, which replaces the model only if
 * each character went in unchanged, so a refusal leaves the model as it was.
 */
#include "conversion/dumpintake.h"

#include "chiptypes/chipgroups.h"
#include "conversion/givenvalue.h"
#include "conversion/standardselection.h"

namespace codarvine {

namespace {

// Goes by chip group, not by a fixed number or position, so the list can be reordered; the first
// fitting entry wins.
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

// Passes every key on and notes whether each went in as it was typed.
class WholeTyping final : public TypingObserver {
public:
    explicit WholeTyping(TypingObserver* next) : m_next(next) {}
    void key(char32_t typed, char32_t inserted, KeyOutcome outcome) override {
        // One changed, dropped or cut character makes this false for good.
        m_whole = m_whole && outcome == KeyOutcome::Inserted && inserted == typed;
        if (m_next != nullptr) {
            m_next->key(typed, inserted, outcome);
        }
    }
    bool whole() const { return m_whole; }

private:
    TypingObserver* m_next;
    bool m_whole = true;
};

} // namespace

std::string DumpedWiegandPair(const DumpedWiegand& key) {
    // The bits above the lower 16 come first: 0x7B01C8 gives "123,456".
    std::string pair = std::to_string(key.dataBits >> 16);
    pair.push_back(',');
    pair.append(std::to_string(key.dataBits & 0xFFFFU));
    return pair;
}

bool TakeInDumpedWiegand(FieldModel& model, const ChipCatalogue& catalogue, const DumpedWiegand& key,
                         TypingObserver* observer) {
    const int entry = Em4100Entry(catalogue);
    if (key.width != WiegandWidth::W26 || entry < 0) {
        return false;
    }
    FieldModel working = model;
    SelectStandard(working, catalogue, entry);
    const FieldId field = FieldId::EditWEG24A;
    const std::string pair = DumpedWiegandPair(key);
    const std::string prepared = PrepareValue(field, pair);
    WholeTyping typing(observer);
    // The order matters: if PrepareValue altered the pair, nothing is typed. After a later failure
    // the observer has already seen the keys, though the model stays unchanged.
    if (prepared != pair || !EnterValue(working, field, prepared, &typing) || !typing.whole()) {
        return false;
    }
    model = std::move(working);
    return true;
}

} // namespace codarvine
