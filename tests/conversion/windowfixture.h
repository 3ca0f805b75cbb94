// The field model as the window holds it after start-up, with the standard chosen the way a user chooses it:
// by its name in the list or by the chip type number the reader reports.
#pragma once

#include "codetexts.h"
#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"
#include "conversion/fields.h"
#include "conversion/standardselection.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace codarvine {

inline std::string NameOf(FieldId id) {
    return std::string(Info(id).componentName);
}

class WindowTest : public ::testing::Test {
protected:
    WindowTest() { StartUp(model, catalogue); }

    void Choose(std::string_view name) {
        const int position = FindEntryByName(catalogue, name);
        ASSERT_GE(position, 0) << "no standard named " << name;
        SelectStandard(model, catalogue, position);
    }

    // The entry whose first number is `chipType`, so that choosing it applies exactly that chip type.
    void ChooseChipType(std::int32_t chipType) {
        const int position = FindEntryByChipType(catalogue, chipType);
        ASSERT_GE(position, 0) << "no standard lists chip type " << chipType;
        ASSERT_EQ(catalogue[static_cast<std::size_t>(position)].ChipTypes.front(), chipType);
        SelectStandard(model, catalogue, position);
    }

    const std::string& Text(FieldId id) const { return model.text(id); }

    const ChipCatalogue catalogue = BuildChipCatalogue();
    FieldModel model;
};

} // namespace codarvine
