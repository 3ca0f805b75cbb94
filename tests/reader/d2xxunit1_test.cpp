// The D2XX loader through the real loading path: the simulated reader is built as libftd2xx.so and this test program
// finds it by that bare name on its library search path, as the program finds the vendor's; a library that lacks a
// call is refused, and without the library every operation fails quietly.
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

TEST(D2xxLoader, UsesThePlatformsFileName) {
#if defined(_WIN32)
    EXPECT_EQ(D2xxLibraryFileName(), "ftd2xx.dll");
#elif defined(__APPLE__)
    EXPECT_EQ(D2xxLibraryFileName(), "libftd2xx.dylib");
#else
    EXPECT_EQ(D2xxLibraryFileName(), "libftd2xx.so");
#endif
    // A loader built without a name takes the platform's file name; the other tests here pass a
    // name of their own.
    EXPECT_EQ(D2xxLibrary().fileName(), D2xxLibraryFileName());
}

// Every looked-up entry point, whatever its type.
std::vector<const void*> EntryPoints(const D2xxFunctions& f) {
    // The entry points differ in type, so each is cast to one plain pointer type that can sit in a
    // single list and be compared with null.
    const auto p = [](auto fn) { return reinterpret_cast<const void*>(fn); };
    // The list is kept by hand in step with the fields of D2xxFunctions: a field left out here
    // escapes both the check after loading and the check after unloading. Its order is the one in
    // which the refusal messages name the calls further down.
    return {p(f.FT_Open),
            p(f.FT_Close),
            p(f.FT_Read),
            p(f.FT_Write),
            p(f.FT_SetBaudRate),
            p(f.FT_SetDataCharacteristics),
            p(f.FT_SetFlowControl),
            p(f.FT_ResetDevice),
            p(f.FT_SetDtr),
            p(f.FT_ClrDtr),
            p(f.FT_SetRts),
            p(f.FT_ClrRts),
            p(f.FT_GetModemStatus),
            p(f.FT_SetChars),
            p(f.FT_Purge),
            p(f.FT_SetTimeouts),
            p(f.FT_GetQueueStatus),
            p(f.FT_GetNumDevices),
            p(f.FT_ListDevices),
            p(f.FT_OpenEx),
            p(f.FT_OpenExL),
            p(f.FT_GetComPortNumber),
            p(f.FT_GetLibraryVersion),
            p(f.FT_CreateDeviceInfoList),
            p(f.FT_GetDeviceInfoList)};
}

TEST(D2xxLoader, LoadsTheLibraryFoundOnTheSearchPathByItsBareName) {
    D2xxLibrary library(SimulatedLibraryName());
    EXPECT_TRUE(library.LoadD2xxLibrary().empty());
    ASSERT_TRUE(library.D2xxLoaded());
    for (const void* entry : EntryPoints(library.functions())) {
        EXPECT_NE(entry, nullptr);
    }
    // Two pairs of fields share one address each, so the 25 fields hold at most 23 different entry
    // points.
    EXPECT_EQ(library.functions().FT_GetNumDevices, library.functions().FT_ListDevices);
    EXPECT_EQ(library.functions().FT_OpenExL, library.functions().FT_OpenEx);
    // The checks above would also pass with the vendor's library, should the search path lead
    // there first. This export tells the simulated reader apart. `same` is never unloaded, and a
    // destroyed QLibrary leaves its library in memory, so the checks after the unload concern the
    // loader's own state, not whether the library has left the process.
    QLibrary same(QString::fromStdString(SimulatedLibraryName()));
    EXPECT_NE(same.resolve("CodarvineSimRestart"), nullptr) << "the libftd2xx.so found is not the simulated reader";

    library.UnloadD2xxLibrary();
    EXPECT_FALSE(library.D2xxLoaded());
    // Unloading has to clear the whole table as well as the loaded flag, or a stale address would
    // still look callable.
    for (const void* entry : EntryPoints(library.functions())) {
        EXPECT_EQ(entry, nullptr);
    }
}

TEST(D2xxLoader, RefusesALibraryThatLacksACall) {
    // The report setting decides only whether the missing call is named; the library is refused
    // either way.
    for (const bool reports : {true, false}) {
        SCOPED_TRACE(reports);
        D2xxLibrary library(CODARVINE_SIM_INCOMPLETE_LIBRARY);
        library.setD2xxErrorReports(reports);
        const std::vector<std::string> messages = library.LoadD2xxLibrary();
        EXPECT_EQ(messages, reports ? std::vector<std::string>{"FT_GetComPortNumber - Invalid Handle..."}
                                    : std::vector<std::string>{});
        EXPECT_FALSE(library.D2xxLoaded());
        // FT_Open is not among the calls reported missing, yet it must be null: a refusal drops
        // the addresses that were found too, so no half-filled table remains.
        EXPECT_EQ(library.functions().FT_Open, nullptr);
    }
}

// Each call is looked up in the order the user's messages name them; FT_ListDevices and FT_OpenEx serve twice.
TEST(D2xxLoader, ALibraryWithoutTheCallsIsRefusedNamingEachInOrder) {
    D2xxLibrary library(CODARVINE_NO_D2XX_CALLS_LIBRARY);
    library.setD2xxErrorReports(true);
    std::vector<std::string> names;
    for (const std::string& message : library.LoadD2xxLibrary()) {
        const std::string suffix = " - Invalid Handle...";
        // The check comes before the cut because a message shorter than the suffix would make the
        // unsigned subtraction below wrap. For "FT_Open - Invalid Handle..." it is 27 - 20 = 7
        // characters, which leaves "FT_Open".
        ASSERT_TRUE(message.ends_with(suffix)) << message;
        names.push_back(message.substr(0, message.size() - suffix.size()));
    }
    // clang-format off
    const std::vector<std::string> expected = {
        "FT_Open", "FT_Close", "FT_Read", "FT_Write", "FT_SetBaudRate", "FT_SetDataCharacteristics",
        "FT_SetFlowControl", "FT_ResetDevice", "FT_SetDtr", "FT_ClrDtr", "FT_SetRts", "FT_ClrRts",
        "FT_GetModemStatus", "FT_SetChars", "FT_Purge", "FT_SetTimeouts", "FT_GetQueueStatus", "FT_GetNumDevices",
        "FT_ListDevices", "FT_OpenEx", "FT_OpenExL", "FT_GetComPortNumber", "FT_GetLibraryVersion",
        "FT_CreateDeviceInfoList", "FT_GetDeviceInfoList"};
    // clang-format on
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(library.D2xxLoaded());
}

TEST(D2xxLoader, WithoutTheLibraryNothingIsLoadedAndNothingShown) {
    // The first name carries a folder and is tried at that place; the second is bare and goes
    // through the search path. The report setting stays as constructed, so the empty message list
    // is checked for that setting only.
    for (const char* name : {"/nonexistent-folder/libftd2xx.so", "libftd2xx-not-installed.so"}) {
        SCOPED_TRACE(name);
        D2xxLibrary library(name);
        EXPECT_TRUE(library.LoadD2xxLibrary().empty());
        EXPECT_FALSE(library.D2xxLoaded());
    }
}

TEST(D2xxAccessWithoutTheLibrary, EveryOperationFailsQuietly) {
    D2xxLibrary library("/nonexistent-folder/libftd2xx.so");
    // The failed load runs first, so the operations below meet a loader that has tried and holds
    // no entry points.
    library.LoadD2xxLibrary();
    D2xxAccess access(library);
    EXPECT_FALSE(access.countDevices().has_value());
    EXPECT_FALSE(access.listDevices(3).has_value());
    // Handle 0 means that nothing was opened, whereas counting and listing report failure with an
    // empty optional, which keeps it apart from a true count of zero.
    EXPECT_EQ(access.openByDescription("Zorva Reader"), 0U);
    EXPECT_FALSE(access.queueStatus(1));
    EXPECT_TRUE(access.read(1).empty());
    // These four return nothing, so the test is that they come back at all: a call through a null
    // entry point would end the test program. Handle 1 was never opened.
    access.configure(1);
    access.purge(1, DeviceAccess::kPurgeReceive);
    access.write(1, {1, 2, 3});
    access.close(1);
}

} // namespace
} // namespace codarvine
