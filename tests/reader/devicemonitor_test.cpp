// Device-change notification: which events refill discovery's budget, and a monitor that starts or says it cannot.
#include "devicemonitor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>

namespace codarvine {
namespace {

TEST(DeviceChangeMessage, OnlyArrivalAndRemovalCompleteCount) {
    struct Case {
        unsigned message;
        std::uintptr_t wParam;
        bool counts;
    };
    const Case cases[] = {
        {0x0219, 0x8000, true},   // device arrival
        {0x0219, 0x8004, true},   // device removal complete
        {0x0219, 0x0007, false},  // device tree changed, no arrival or removal
        {0x0219, 0x8001, false},  // removal query
        {0x0219, 0x8002, false},  // removal query failed
        {0x0219, 0x8003, false},  // removal pending
        {0x0219, 0x8006, false},  // custom event
        {0x0219, 0x0018, false},  // configuration changed
        {0x0219, 0x18000, false}, // not the arrival code in a wider value
        {0x0218, 0x8000, false},  // another message with the arrival code
        {0x0000, 0x0000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.message << " " << c.wParam);
        EXPECT_EQ(IsDeviceArrivalOrRemoval(c.message, c.wParam), c.counts);
    }
}

TEST(DeviceChangeAction, OnlyAddAndRemoveCount) {
    struct Case {
        const char* action;
        bool counts;
    };
    const Case cases[] = {
        {"add", true},   {"remove", true},  {"change", false},  {"bind", false}, {"unbind", false},
        {"move", false}, {"online", false}, {"offline", false}, {"", false},     {nullptr, false},
        {"Add", false},  {"added", false},  {"remove ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action != nullptr ? c.action : "(none)");
        EXPECT_EQ(IsDeviceAddOrRemoveAction(c.action), c.counts);
    }
}

TEST(DeviceMonitor, StartsOrSaysItIsInactive) {
    for (int round = 0; round < 2; ++round) {
        DeviceMonitor monitor;
        int changes = 0;
        QObject::connect(&monitor, &DeviceMonitor::deviceChanged, [&changes] { ++changes; });
        QCoreApplication::processEvents();
#if defined(__linux__)
        if (!std::filesystem::exists("/run/udev/control")) {
            EXPECT_FALSE(monitor.active()) << "without a udev daemon no notification can come";
        }
#endif
        if (!monitor.active()) {
            EXPECT_EQ(changes, 0);
        }
    }
}

} // namespace
} // namespace codarvine
