// Every fault the simulated reader can inject, in virtual time.
#include "simreaderrig.h"

#include <gtest/gtest.h>

namespace codarvine::sim {
namespace {

using namespace rig;

TEST(SimulatedReaderFaults, FrameFaultsByRequestNumber) {
    for (const LineFault& c : LineFaults()) {
        SCOPED_TRACE(c.fault);
        // Request numbers in a fault line count from 1 on each new bus, and acknowledges count
        // too: in "fault lostack request 2" the second request is the acknowledge.
        VirtualBus bus(OneTagAnd(c.fault));
        const Handle handle = bus.openReader();
        // exchange() keeps collecting for a second after the last request, so a reply delayed by
        // 400 ms still counts as received, and an empty result means that none was sent in that
        // time.
        EXPECT_EQ(bus.exchange(handle, c.requests), c.received);
    }
}

TEST(SimulatedReaderFaults, ALateReplyArrivesAfterTheHostsWindow) {
    struct Case {
        const char* fault;
        // Milliseconds from writing the request to its reply; 400 applies when the script gives no
        // figure.
        std::int64_t arrival;
    };
    for (const Case c : {Case{"fault late request 1", 400}, Case{"fault late 350 request 1", 350}}) {
        SCOPED_TRACE(c.fault);
        VirtualBus bus(std::string("reader \"Zorva Reader\"\nreadid 7\ndelay 15\ntag 2 04A1B2C3 at 0\n") + c.fault);
        const Handle handle = bus.openReader();
        bus.devices().write(handle, kPoll1);
        // The late time replaces the scripted delay instead of adding to it: with delay 15 the
        // reply is due at 400, not 415.
        EXPECT_EQ(bus.devices().nextArrival(handle), bus.devices().now() + c.arrival);
        bus.after(c.arrival - 1);
        EXPECT_TRUE(bus.devices().read(handle).empty());
        bus.after(1);
        EXPECT_EQ(bus.devices().read(handle), kTagReply1);
    }
}

TEST(SimulatedReaderFaults, TimedFaultsHoldOnlyWhileTheyLast) {
    VirtualBus bus("reader \"Zorva Reader\"\nreadid 7\ndelay 0\ntag 2 04A1B2C3 at 0\nfault noreply at 1000 for 500\n"
                   "fault status 1 at 2000\n");
    const Handle handle = bus.openReader();
    struct Step {
        std::int64_t time;
        Bytes request;
        Bytes reply;
    };
    // A timed fault includes its first moment and excludes its end: "at 1000 for 500" silences
    // requests at 1000 and 1499, but the one at 1500 is answered. The status fault replies with
    // the command and parameter only, without the tag.
    const Step steps[] = {
        {999, kPoll1, kTagReply1},
        {1000, kPoll2, {}},
        {1499, kPoll2, {}},
        {1500, kPoll2, kTagReply2},
        {1999, kPoll3, HostFrame(2, 3, 0, Hex("01 00 00 00 07 00 02 00 04 A1 B2 C3"))},
        {2000, Poll(4), HostFrame(2, 4, 1, {1, 0, 0, 0})},
        {90000, Poll(5), HostFrame(2, 5, 1, {1, 0, 0, 0})}, // no end given: for good
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        // What counts is when the request is written. The poll at 999 is collected at 1019, inside
        // the silent period, and still has its reply. The clock then stands at 2019, and at() sets
        // it back to 1000 for the next step.
        bus.at(step.time);
        EXPECT_EQ(bus.exchange(handle, {step.request}), step.reply);
    }
}

TEST(SimulatedReaderFaults, UnpluggedByARequestAndPluggedInAgain) {
    VirtualBus bus(OneTagAnd("device \"FT232R USB UART\"\nfault unplug request 2 for 300\n"));
    SimulatedDevices& devices = bus.devices();
    bus.at(100);
    const Handle old = bus.openReader();
    EXPECT_EQ(bus.exchange(old, {kPoll1}), kTagReply1);
    bus.at(2000);
    devices.write(old, kPoll2); // the reader goes with this request
    EXPECT_FALSE(devices.queueStatus(old));
    EXPECT_TRUE(devices.read(old).empty());
    EXPECT_EQ(devices.countDevices(), 1U);
    // The unplugged reader leaves the list altogether, so the other device moves up to position 0.
    // Code that remembers a position across an unplug would address the wrong device.
    EXPECT_EQ(devices.listDevices(5)->at(0).description, "FT232R USB UART");
    EXPECT_EQ(devices.openByDescription("Zorva Reader"), 0U);
    // The 300 ms run from the write at 2000 that set off the fault, so the reader is still away at
    // 2299 and listed again at 2300.
    bus.at(2299);
    EXPECT_EQ(devices.countDevices(), 1U);
    bus.at(2300);
    EXPECT_EQ(devices.countDevices(), 2U);
    EXPECT_FALSE(devices.queueStatus(old)) << "a handle from before the unplug stays dead";
    const Handle fresh = bus.openReader();
    ASSERT_NE(fresh, 0U);
    EXPECT_TRUE(devices.queueStatus(fresh));
    // The reader has started afresh: the read that was pending is gone, the tag it came from stays read.
    EXPECT_EQ(ChipTypeOf(bus.exchange(fresh, {kPoll3})), 0);
}

TEST(SimulatedReaderFaults, UnpluggedForAScriptedTime) {
    VirtualBus bus(OneTagAnd("fault unplug at 1000 for 500\n"));
    SimulatedDevices& devices = bus.devices();
    const Handle old = bus.openReader();
    struct Step {
        std::int64_t time;
        std::uint32_t listed;
        bool oldHandleWorks;
    };
    // The last row separates the device from its handle: at 1500 the reader is listed again, but
    // the handle opened before the unplug stays unusable.
    for (const Step step : {Step{999, 1, true}, Step{1000, 0, false}, Step{1499, 0, false}, Step{1500, 1, false}}) {
        SCOPED_TRACE(step.time);
        bus.at(step.time);
        EXPECT_EQ(devices.countDevices(), step.listed);
        EXPECT_EQ(devices.queueStatus(old), step.oldHandleWorks);
        // For a dead handle lineSettings() returns null, so its result needs a check before use
        // wherever an unplug may have happened.
        EXPECT_EQ(devices.lineSettings(old) != nullptr, step.oldHandleWorks);
    }
    EXPECT_NE(bus.openReader(), 0U);
}

TEST(SimulatedReaderFaults, ScriptedOpensFail) {
    struct Case {
        const char* fault;
        std::vector<std::int64_t> attemptTimes;
        // Needs one entry for each attempt time, since both vectors are read with the same index.
        std::vector<bool> opened;
    };
    // Open attempts are counted from 1 and failed ones count as well: "open 2 count 2" refuses
    // attempts 2 and 3, and the fourth succeeds. In the timed case, 100 and 149 fail while 150,
    // the end of the period, succeeds.
    const Case cases[] = {
        {"fault failopen open 1", {0, 0}, {false, true}},
        {"fault failopen open 2 count 2", {0, 0, 0, 0}, {true, false, false, true}},
        {"fault failopen at 100 for 50", {99, 100, 149, 150}, {true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        VirtualBus bus(OneTagAnd(c.fault));
        for (std::size_t i = 0; i < c.attemptTimes.size(); ++i) {
            SCOPED_TRACE(i);
            bus.at(c.attemptTimes[i]);
            const Handle handle = bus.devices().openByDescription("Zorva Reader");
            EXPECT_EQ(handle != 0, c.opened[i]);
            // Without this close, the attempt after a successful one would be refused because the
            // device is already open, hiding whether the fault was the cause. After a failed open
            // it is called with handle 0.
            bus.devices().close(handle);
        }
    }
}

} // namespace
} // namespace codarvine::sim
