// Tests around a pcscd of the tests' own: skipped, saying why, on a machine where none can run.
#pragma once

#include "pcscdaemon.h"

#include <gtest/gtest.h>

namespace codarvine::test {

// Skips the test where no daemon of the tests' own can run (no pcscd, no virtual reader driver, not root, no mount
// namespace).
class NeedsPcscDaemon : public ::testing::Test {
protected:
    void SetUp() override {
        const QString reason = PcscDaemon::unavailableReason();
        if (!reason.isEmpty()) {
            GTEST_SKIP() << "pcscd cannot run here: " << reason.toStdString();
        }
    }
};

// A test with a daemon of its own, started before the fixture's own set-up (setUpWithDaemon) and stopped after the
// fixture's other members have gone.
class WithPcscDaemon : public NeedsPcscDaemon {
protected:
    void SetUp() final {
        NeedsPcscDaemon::SetUp();
        if (IsSkipped()) {
            return;
        }
        QString error;
        ASSERT_TRUE(daemon.start(&error)) << error.toStdString();
        setUpWithDaemon();
    }

    virtual void setUpWithDaemon() {}

    PcscDaemon daemon;
};

} // namespace codarvine::test
