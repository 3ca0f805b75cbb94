// The field model with the helpers of the input rules' tests: starting afresh, and typing a run of keys while
// watching for the key after which the recalculation first filled the code.
#pragma once

#include "conversion/inputrules.h"
#include "conversion/typing.h"
#include "windowfixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace codarvine {

class InputRules : public WindowTest {
protected:
    void Restart() {
        model = FieldModel();
        StartUp(model, catalogue);
    }

    // Types `keys` one by one; returns the 1-based position of the key after which a code first stood, or 0.
    std::size_t TypeUntilRecalculated(FieldId field, std::string_view keys) {
        std::size_t startedAt = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_TRUE(TypeKey(model, field, static_cast<unsigned char>(keys[i]))) << "key " << i + 1;
            if (startedAt == 0 && !model.FCodeHex.empty()) {
                startedAt = i + 1;
            }
        }
        return startedAt;
    }
};

} // namespace codarvine
