// How clicks choose the field that keyboard mode types, and what switching keyboard mode keeps.
#include "conversion/inputrules.h"

#include "conversion/readerintake.h"
#include "conversion/typing.h"
#include "inputrulesfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace codarvine {
namespace {

// Drives a model through SwitchKeyboardMode, EditClick and PanelClick, then compares
// FKeyboardSource with the colour of the fields. The first test restarts the model for each row of
// clicks; the second carries one model through several switches, so its steps depend on their
// order. Together they separate the remembered source, which outlives the mode, from the
// highlight, which shows only while the mode is on.
TEST_F(InputRules, ClickChoosesTheKeyboardSourceOnlyInKeyboardMode) {
    struct Row {
        const char* what;
        bool keyboardMode;
        std::vector<FieldId> clicks;
        std::optional<FieldId> source;
    };
    const Row rows[] = {
        {"mode off", false, {FieldId::EditHex}, std::nullopt},
        {"mode on", true, {FieldId::EditHex}, FieldId::EditHex},
        {"mode on, moved to a panel", true, {FieldId::EditHex, FieldId::Panel8H8D}, FieldId::Panel8H8D},
        {"mode on, moved to an edit box", true, {FieldId::Panel10H7DR, FieldId::EditWEG32A}, FieldId::EditWEG32A},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Restart();
        SwitchKeyboardMode(model, row.keyboardMode);
        for (FieldId clicked : row.clicks) {
            if (IsEditBox(clicked)) {
                EditClick(model, clicked);
            } else {
                PanelClick(model, clicked);
            }
        }
        EXPECT_EQ(model.FKeyboardSource, row.source);
        for (const FieldInfo& info : AllFields()) {
            SCOPED_TRACE(std::string(info.componentName));
            // An empty optional equals no field id, so with the mode off this is false throughout
            // and every field must be Default.
            const bool highlighted = row.source == info.id;
            EXPECT_EQ(model[info.id].colour, highlighted ? FieldColour::Highlighted : FieldColour::Default);
        }
    }
}

TEST_F(InputRules, SwitchingKeyboardModeKeepsTheChosenSource) {
    SwitchKeyboardMode(model, true);
    PanelClick(model, FieldId::Panel8H8D);

    // Switching off takes away the highlight but not the choice, which the next switch-on needs to
    // colour Panel8H8D again.
    SwitchKeyboardMode(model, false);
    EXPECT_EQ(model.FKeyboardSource, FieldId::Panel8H8D);
    EXPECT_EQ(model[FieldId::Panel8H8D].colour, FieldColour::Default);

    SwitchKeyboardMode(model, true);
    EXPECT_EQ(model.FKeyboardSource, FieldId::Panel8H8D);
    EXPECT_EQ(model[FieldId::Panel8H8D].colour, FieldColour::Highlighted);

    // A click while the mode is off forgets the choice.
    SwitchKeyboardMode(model, false);
    EditClick(model, FieldId::Edit6H8D);
    EXPECT_EQ(model.FKeyboardSource, std::nullopt);
    // With no source left there is nothing to highlight, neither the old panel nor the box clicked
    // while the mode was off.
    SwitchKeyboardMode(model, true);
    EXPECT_EQ(model[FieldId::Panel8H8D].colour, FieldColour::Default);
    EXPECT_EQ(model[FieldId::Edit6H8D].colour, FieldColour::Default);
}

} // namespace
} // namespace codarvine
