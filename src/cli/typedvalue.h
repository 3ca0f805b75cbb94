// What the command-line converter promises a batch user: a value is typed as it was meant (PrepareValue), and
// whatever the field's rules changed in it is told, not hidden.
#pragma once

#include "conversion/fieldmodel.h"
#include "conversion/givenvalue.h"
#include "conversion/typing.h"

#include <string>
#include <string_view>

namespace codarvine {

// Watches a value being typed: which characters the box took, which its key filter dropped and which found the box
// full.
class TypedValueRecorder : public TypingObserver {
public:
    void clear();
    void key(char32_t typed, char32_t inserted, KeyOutcome outcome) override;

    const std::string& kept() const { return m_kept; }
    const std::string& dropped() const { return m_dropped; } // each as a quoted character or U+XXXX, ", " between
    const std::string& cut() const { return m_cut; }         // the characters past the box's length, as typed

private:
    std::string m_kept;
    std::string m_dropped;
    std::string m_cut;
};

// What the field's rules changed in a typed value, in words ("; " between): characters dropped, text cut at the
// field's length, a number clamped to the field's range, code digits left unknown ("x"). Empty for a value that
// went in whole. `model` is the window after Enter on a readable value.
std::string DescribeChanges(const TypedValueRecorder& typed, const FieldModel& model, FieldId field);

} // namespace codarvine
