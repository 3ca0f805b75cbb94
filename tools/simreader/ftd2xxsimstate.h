// The simulated D2XX library's one simulation, shared by its exported calls and guarded by one lock.
#pragma once

#include "reader/d2xxunit1.h"
#include "simreader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#if defined(_WIN32)
#define SIM_EXPORT extern "C" __declspec(dllexport)
#else
#define SIM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace codarvine::sim::library {

using Handle = DeviceAccess::Handle;

inline constexpr std::uint32_t kUnsetReadTimeout = 1000; // the vendor's reads wait for ever; ours give up after 1 s

std::int64_t SteadyMilliseconds();

struct Simulation {
    std::mutex mutex;
    std::unique_ptr<SimulatedDevices> devices;
    std::vector<ListedDevice> snapshot;                  // the bus as FT_CreateDeviceInfoList saw it
    std::map<Handle, std::vector<std::string>> callLogs; // settings calls per handle, for tests
};

Simulation& State();

// Starts the simulation afresh from `scriptText`, or from the environment when it is null. Returns whether that
// script is used; otherwise the default one runs and stderr says why. Called with the lock held.
bool Start(Simulation& s, const char* scriptText);

// The simulation, started from the environment's script on first use. Called with the lock held.
SimulatedDevices& Devices(Simulation& s);

inline Handle ToHandle(d2xx::FT_HANDLE handle) {
    return reinterpret_cast<Handle>(handle);
}

// Length of zero-terminated text from a caller, looking at no more than `most` characters.
inline std::size_t BoundedLength(const char* text, std::size_t most) {
    std::size_t length = 0;
    while (length < most && text[length] != '\0') {
        ++length;
    }
    return length;
}

// Notes a settings call on `handle` (the first 64 calls since it was opened).
void Log(Simulation& s, d2xx::FT_HANDLE handle, std::string call);

} // namespace codarvine::sim::library
