// A repeat window that is never open: every text given to the keyboard wedge is typed, for the tests that only look
// at what the receiving application gets.
#pragma once

#include "outputs/keyboardwedge.h"

namespace codarvine::test {

struct NeverRepeating final : codarvine::RepeatWindow {
    bool isRunning() const override { return false; }
    void restart(int) override {}
};

} // namespace codarvine::test
