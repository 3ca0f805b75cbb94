// The D2XX device access over the simulated library, loaded as the program loads the vendor's: listing, opening by
// the exact description, configuring, frames byte for byte, reads that never wait, and the simulation's faults.
#include "reader/d2xxunit1.h"
#include "simreaderrig.h"
#include "simulatedlibrary.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <thread>

namespace codarvine {
namespace {

using namespace d2xx;
using namespace sim::rig; // the fixed frames

// The device access over the simulated library, with the simulation restarted on each test's script.
class D2xxOverSimulation : public ::testing::Test {
protected:
    // The library is opened twice under one name: through m_library for the device access, and
    // through m_control for the simulation's own functions. The system loads it once per process,
    // so a restart through m_control changes the bus that m_access sees.
    void SetUp() override {
        ASSERT_TRUE(m_library.LoadD2xxLibrary().empty());
        ASSERT_TRUE(m_library.D2xxLoaded());
        ASSERT_TRUE(m_control.load()) << m_control.errorString().toStdString();
    }

    // Puts the simulation on a new script; each test does this before it opens a device. resolve()
    // gives an untyped pointer, so the signature written here must match the library's by hand.
    void restart(const std::string& script) {
        using Restart = int (*)(const char*);
        const auto restartFn = reinterpret_cast<Restart>(m_control.resolve("CodarvineSimRestart"));
        ASSERT_NE(restartFn, nullptr);
        // 0 means the script was understood; one that cannot be parsed gives 1, as the last test
        // shows.
        ASSERT_EQ(restartFn(script.c_str()), 0) << script;
    }

    // Gives the calls the simulation has noted for one handle, one to a line. The device access
    // passes handles as integers, so they are cast back to the library's pointer type.
    std::string callLog(Handle handle) {
        using CallLog = DWORD (*)(FT_HANDLE, char*, DWORD);
        const auto callLogFn = reinterpret_cast<CallLog>(m_control.resolve("CodarvineSimCallLog"));
        char text[2048] = {};
        callLogFn(reinterpret_cast<FT_HANDLE>(handle), text, sizeof text);
        return text;
    }

    // Needs a script with a device of exactly this description. configure() leaves its own lines
    // in the handle's call log.
    Handle openReader() {
        const Handle handle = m_access.openByDescription("Zorva Reader");
        m_access.configure(handle);
        return handle;
    }

    // Reads until `size` bytes have come, for at most five seconds; each read takes only what has arrived.
    Bytes readUntil(Handle handle, std::size_t size) {
        // A read takes all that is queued, so the result can be longer than asked for; comparing
        // it with the expected bytes then fails, as it should. On a timeout the bytes received so
        // far are returned, and the failure shows them.
        Bytes received;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (received.size() < size && std::chrono::steady_clock::now() < giveUp) {
            const Bytes got = m_access.read(handle);
            received.insert(received.end(), got.begin(), got.end());
            if (got.empty()) {
                std::this_thread::yield();
            }
        }
        return received;
    }

    // m_access is built from m_library, so m_library must be declared before it; members are
    // destroyed in reverse order, so the access also goes first.
    D2xxLibrary m_library{SimulatedLibraryName()};
    D2xxAccess m_access{m_library};
    QLibrary m_control{QString::fromStdString(SimulatedLibraryName())};
};

// The simulated library writes each node by the vendor's byte offsets, not through our declaration of it: a
// declaration that drifts from the library's layout garbles these entries.
TEST_F(D2xxOverSimulation, CountsAndListsTheDevices) {
    // The second and third devices have no location in the script and get one from their place in
    // it: 0x1002 and 0x1003. The 16 characters of the second serial and the 64 of the third
    // description fill their fields to the end.
    restart("reader \"Zorva Reader\" serial ZR2400117 location 0x1011\n"
            "device \"Zorva Reader 2\" serial 1234567890ABCDEF\n"
            "device \"" +
            std::string(64, 'D') + "\"\n");
    EXPECT_EQ(m_access.countDevices(), 3U);
    // The argument limits the list: of the three devices, 0 gives none and 2 gives two.
    EXPECT_EQ(m_access.listDevices(0)->size(), 0U);
    EXPECT_EQ(m_access.listDevices(2)->size(), 2U);
    // Opened so that the flags differ: the open reader must be listed with 1, the two others with
    // 0. An open device still counts, so the number stays 3.
    const Handle handle = m_access.openByDescription("Zorva Reader");
    ASSERT_NE(handle, 0U);
    ASSERT_EQ(m_access.countDevices(), 3U);
    const std::vector<DeviceListEntry> entries = *m_access.listDevices(3);
    ASSERT_EQ(entries.size(), 3U);
    struct Row {
        const char* description;
        const char* serial;
        std::uint32_t location;
        std::uint32_t flags;
    };
    // The rows keep only a pointer into this string, so it has to outlive them.
    const std::string longDescription(64, 'D');
    const Row rows[] = {
        {"Zorva Reader", "ZR2400117", 0x1011, 1},          // text cut at its zero, not the filler after it
        {"Zorva Reader 2", "1234567890ABCDEF", 0x1002, 0}, // a full field has no zero
        {longDescription.c_str(), "", 0x1003, 0},
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].description, rows[i].description);
        EXPECT_EQ(entries[i].serial, rows[i].serial);
        EXPECT_EQ(entries[i].locationId, rows[i].location);
        EXPECT_EQ(entries[i].flags, rows[i].flags);
        EXPECT_EQ(entries[i].type, 5U);
        EXPECT_EQ(entries[i].id, 0x04036001U);
    }
}

TEST_F(D2xxOverSimulation, OpensByTheExactDescriptionOnly) {
    // The 52 characters of long49 + "XYZ" are cut to 49 and match this device. The 48 characters
    // of the last case stay whole and do not, so a mere beginning of a description never opens it.
    const std::string long49(49, 'L');
    struct Case {
        std::string description;
        bool opens;
    };
    const Case cases[] = {
        {"Zorva Reader", true},
        {"Zorva Reader 2", true},
        {"zorva reader", false},
        {"Zorva Reader ", false},
        {"Zorva", false},
        {"", false},
        {long49, true},
        {long49 + "XYZ", true}, // only 49 characters are passed to the library
        {std::string(48, 'L'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // A fresh bus for each case, so that no handle or state of the case before can decide the
        // result.
        restart("device \"" + long49 + "\"\nreader \"Zorva Reader\"\ndevice \"Zorva Reader 2\"\n");
        const Handle handle = m_access.openByDescription(c.description);
        EXPECT_EQ(handle != 0, c.opens);
        // For the descriptions that do not open, this passes handle 0 to close().
        m_access.close(handle);
    }
}

TEST_F(D2xxOverSimulation, ConfiguresAndPurgesAsTheReaderNeeds) {
    restart(kOneTag);
    const Handle handle = m_access.openByDescription("Zorva Reader");
    ASSERT_NE(handle, 0U);
    m_access.configure(handle);
    m_access.purge(handle, DeviceAccess::kPurgeReceive);
    m_access.purge(handle, DeviceAccess::kPurgeReceiveAndTransmit);
    // The log is compared as a whole, so the order of the settings counts as much as their values.
    // The two purges come last, as 1 for receive only and 3 for both directions.
    EXPECT_EQ(callLog(handle), "FT_ResetDevice\n"
                               "FT_SetBaudRate(57600)\n"
                               "FT_SetDataCharacteristics(8,0,0)\n"
                               "FT_SetFlowControl(0,17,19)\n"
                               "FT_SetChars(0,0,0,0)\n"
                               "FT_SetRts\n"
                               "FT_SetDtr\n"
                               "FT_SetTimeouts(10,10)\n"
                               "FT_Purge(1)\n"
                               "FT_Purge(3)\n");
}

TEST_F(D2xxOverSimulation, ExchangesFramesByteForByte) {
    restart(kOneTag);
    const Handle handle = openReader();
    ASSERT_NE(handle, 0U);
    EXPECT_TRUE(m_access.queueStatus(handle));
    struct Step {
        Bytes request;
        Bytes reply;
    };
    // The steps share one run of the simulation, so a reply may depend on the requests before it
    // and their order must stay.
    const Step steps[] = {{kPoll1, kTagReply1}, {kAck2Id7, kAckReply2}, {kPoll3, kEmptyReply3Id7}};
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::PrintToString(step.request));
        // The purge comes before the write: it clears leftovers of the step before, whereas after
        // the write it could throw away the reply itself.
        m_access.purge(handle, DeviceAccess::kPurgeReceive);
        m_access.write(handle, step.request);
        EXPECT_EQ(readUntil(handle, step.reply.size()), step.reply);
    }
}

TEST_F(D2xxOverSimulation, EchoesTheRequestBeforeTheReply) {
    restart(std::string(kOneTag) + "echo on\n");
    const Handle handle = openReader();
    m_access.write(handle, kPoll1);
    // With the echo on, the host first gets its own request back, so the expected bytes are the
    // request followed by the reply in one run.
    Bytes expected = kPoll1;
    expected.insert(expected.end(), kTagReply1.begin(), kTagReply1.end());
    EXPECT_EQ(readUntil(handle, expected.size()), expected);
}

// Every request goes out before anything is read, so an unplug would take the replies queued before it along: the
// unplug has a test of its own below.
TEST_F(D2xxOverSimulation, ScriptedFaultsReachTheHost) {
    for (const LineFault& c : LineFaults()) {
        if (std::string_view(c.fault).starts_with("fault unplug")) {
            continue;
        }
        SCOPED_TRACE(c.fault);
        restart(std::string(kOneTag) + c.fault);
        const Handle handle = openReader();
        for (const Bytes& request : c.requests) {
            m_access.write(handle, request);
        }
        // The length asked for is that of the faulty answer, so a shortened one does not keep
        // readUntil() waiting for its full five seconds.
        EXPECT_EQ(readUntil(handle, c.received.size()), c.received);
    }
}

TEST_F(D2xxOverSimulation, ALateReplyComesAfterTheHostsWindow) {
    restart(std::string(kOneTag) + "fault late 350 request 1\n");
    const Handle handle = openReader();
    // Taken before the write, so the measured time cannot come out shorter than the delay. The
    // script delays the reply by 350 ms and the check asks for 300, which leaves 50 ms for inexact
    // timers.
    const auto written = std::chrono::steady_clock::now();
    m_access.write(handle, kPoll1);
    EXPECT_EQ(readUntil(handle, kTagReply1.size()), kTagReply1);
    EXPECT_GE(std::chrono::steady_clock::now() - written, std::chrono::milliseconds(300));
}

TEST_F(D2xxOverSimulation, AnUnpluggedReaderFailsItsQueueStatusUntilOpenedAgain) {
    // The first request is still answered; the second pulls the reader out for 200 ms.
    restart(std::string(kOneTag) + "fault unplug request 2 for 200\n");
    const Handle old = openReader();
    m_access.write(old, kPoll1);
    EXPECT_EQ(readUntil(old, kTagReply1.size()), kTagReply1);
    m_access.write(old, kPoll2);
    EXPECT_FALSE(m_access.queueStatus(old));
    // A read on the lost device gives no bytes, just as an empty queue does; only queueStatus()
    // tells the two apart.
    EXPECT_TRUE(m_access.read(old).empty());
    // Plugged in again after 200 ms: wait for it in the device list, 5 s at most.
    bool listed = false;
    for (int i = 0; i < 500 && !listed; ++i) {
        // countDevices() gives an optional, and an empty one never equals 1, so a failed count
        // simply means another round. 500 rounds of 10 ms make the five seconds.
        listed = m_access.countDevices() == 1U;
        if (!listed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_TRUE(listed);
    // The old handle stays dead though the reader is back in the list: the host has to open it
    // again.
    EXPECT_FALSE(m_access.queueStatus(old));
    const Handle fresh = openReader();
    ASSERT_NE(fresh, 0U);
    EXPECT_TRUE(m_access.queueStatus(fresh));
}

TEST_F(D2xxOverSimulation, AScriptedOpenFailure) {
    // Only the first open is made to fail, and 0 is the handle of a failed open. The second one
    // shows that the fault does not last.
    restart(std::string(kOneTag) + "fault failopen open 1\n");
    EXPECT_EQ(m_access.openByDescription("Zorva Reader"), 0U);
    EXPECT_NE(m_access.openByDescription("Zorva Reader"), 0U);
}

TEST_F(D2xxOverSimulation, ReadsTakeWhatHasArrivedAndLeaveTheRest) {
    restart(kOneTag);
    const Handle handle = openReader();
    EXPECT_TRUE(m_access.read(handle).empty()); // nothing asked, nothing comes
    m_access.write(handle, kPoll1);
    // The library's own FT_Read is used because it can ask for just 5 bytes; m_access.read() would
    // take all that is queued and leave no rest to check.
    const D2xxFunctions& ft = m_library.functions();
    std::uint8_t head[5] = {};
    DWORD got = 0;
    ASSERT_EQ(ft.FT_Read(reinterpret_cast<FT_HANDLE>(handle), head, sizeof head, &got), FT_OK);
    ASSERT_EQ(got, 5U);
    EXPECT_EQ(Bytes(head, head + 5), Bytes(kTagReply1.begin(), kTagReply1.begin() + 5));
    // The rest must begin at the sixth byte, with nothing lost or given twice between the two ways
    // of reading.
    EXPECT_EQ(readUntil(handle, kTagReply1.size() - 5), Bytes(kTagReply1.begin() + 5, kTagReply1.end()));
}

// The link reads on the window's thread: a read takes what is queued and never waits in FT_Read for more.
TEST_F(D2xxOverSimulation, ReadsNeverWaitForBytes) {
    restart(std::string(kOneTag) + "echo on\n");
    const Handle handle = openReader();
    ASSERT_NE(handle, 0U);
    EXPECT_TRUE(m_access.read(handle).empty());
    m_access.write(handle, kPoll1);
    EXPECT_EQ(readUntil(handle, kPoll1.size() + kTagReply1.size()), Join({kPoll1, kTagReply1}));
    // Everything has been taken by now, so this read meets an empty queue again, this time after
    // traffic.
    EXPECT_TRUE(m_access.read(handle).empty());
    const std::string log = callLog(handle);
    // The test relies on the call log carrying this word for a read that had to wait, so its
    // absence covers all reads on this handle, those inside readUntil() included.
    EXPECT_EQ(log.find("waited"), std::string::npos) << log;
}

TEST_F(D2xxOverSimulation, TheOtherCallsOfTheLibraryWork) {
    // The order in the script gives the indexes used below: the other device is 0 and the reader
    // is 1.
    restart("device \"FT232R USB UART\" serial A50285BI location 0x1012\n"
            "reader \"Zorva Reader\" serial ZR2400117 location 0x1011\n");
    const D2xxFunctions& ft = m_library.functions();

    DWORD count = 0;
    EXPECT_EQ(ft.FT_GetNumDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(count, 2U);
    char text[64] = {};
    // With FT_LIST_BY_INDEX the first argument is the index itself dressed as a pointer, not the
    // address of one. So nullptr below means index 0, and 2 is one past the last device.
    EXPECT_EQ(
        ft.FT_ListDevices(reinterpret_cast<void*>(std::uintptr_t{1}), text, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION),
        FT_OK);
    EXPECT_STREQ(text, "Zorva Reader");
    EXPECT_EQ(ft.FT_ListDevices(nullptr, text, FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER), FT_OK);
    EXPECT_STREQ(text, "A50285BI");
    EXPECT_EQ(
        ft.FT_ListDevices(reinterpret_cast<void*>(std::uintptr_t{2}), text, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION),
        FT_DEVICE_NOT_FOUND);
    char first[64] = {};
    char second[64] = {};
    // FT_LIST_ALL takes an array of buffers, one for each device, closed by a null pointer.
    char* buffers[] = {first, second, nullptr};
    EXPECT_EQ(ft.FT_ListDevices(buffers, &count, FT_LIST_ALL | FT_OPEN_BY_SERIAL_NUMBER), FT_OK);
    EXPECT_STREQ(first, "A50285BI");
    EXPECT_STREQ(second, "ZR2400117");

    FT_HANDLE byIndex = nullptr;
    ASSERT_EQ(ft.FT_Open(1, &byIndex), FT_OK);
    EXPECT_EQ(ft.FT_Close(byIndex), FT_OK);
    // Closing twice must be refused, not accepted silently.
    EXPECT_EQ(ft.FT_Close(byIndex), FT_INVALID_HANDLE);
    FT_HANDLE bySerial = nullptr;
    // FT_OpenEx takes a pointer to non-const, so the serial is a writable array and not a literal.
    char serial[] = "ZR2400117";
    ASSERT_EQ(ft.FT_OpenEx(serial, FT_OPEN_BY_SERIAL_NUMBER, &bySerial), FT_OK);
    EXPECT_EQ(ft.FT_Close(bySerial), FT_OK);
    FT_HANDLE byLocation = nullptr;
    // The location is passed by value in the pointer, like the index above. This handle never goes
    // through configure(), so its call log below holds only the two clearing calls.
    ASSERT_EQ(ft.FT_OpenExL(reinterpret_cast<void*>(std::uintptr_t{0x1011}), FT_OPEN_BY_LOCATION, &byLocation), FT_OK);

    LONG port = 0;
    EXPECT_EQ(ft.FT_GetComPortNumber(byLocation, &port), FT_OK);
    // -1 is the library's answer for a device without a COM port.
    EXPECT_EQ(port, -1);
    ULONG modem = 0;
    EXPECT_EQ(ft.FT_GetModemStatus(byLocation, &modem), FT_OK);
    DWORD version = 0;
    EXPECT_EQ(ft.FT_GetLibraryVersion(&version), FT_OK);
    EXPECT_NE(version, 0U);
    EXPECT_EQ(ft.FT_ClrDtr(byLocation), FT_OK);
    EXPECT_EQ(ft.FT_ClrRts(byLocation), FT_OK);
    EXPECT_EQ(callLog(reinterpret_cast<Handle>(byLocation)), "FT_ClrDtr\nFT_ClrRts\n");
    // Starts at 99 so that the 0 below must have been written by the call.
    DWORD waiting = 99;
    EXPECT_EQ(ft.FT_GetQueueStatus(byLocation, &waiting), FT_OK);
    EXPECT_EQ(waiting, 0U);
    EXPECT_EQ(ft.FT_Close(byLocation), FT_OK);
}

TEST_F(D2xxOverSimulation, AScriptThatCannotBeParsedGivesTheDefaultBus) {
    using Restart = int (*)(const char*);
    // Resolved here and not through restart(), which insists on a result of 0.
    const auto restartFn = reinterpret_cast<Restart>(m_control.resolve("CodarvineSimRestart"));
    ASSERT_NE(restartFn, nullptr);
    // The first line alone would be a valid script with one device. Two devices are listed
    // afterwards, so one bad line drops the whole script and the default bus takes its place.
    EXPECT_EQ(restartFn("reader \"Zorva Reader\"\nwobble"), 1);
    const std::optional<std::vector<DeviceListEntry>> entries = m_access.listDevices(*m_access.countDevices());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2U);
    EXPECT_EQ(entries->at(0).description, "Zorva Reader");
    EXPECT_EQ(entries->at(1).description, "FT232R USB UART");
}

} // namespace
} // namespace codarvine
