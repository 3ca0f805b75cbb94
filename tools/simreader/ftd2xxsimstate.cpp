/*
 * Holds the one simulation behind the exported calls, and starts, restarts and logs to it. Devices
 * starts it on first use through Start, which replaces the bus and empties the snapshot and the
 * call logs with it, so neither describes devices of an earlier run. These functions take no lock
 * themselves, so the caller must hold the simulation's mutex.
 */
#include "ftd2xxsimstate.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace codarvine::sim::library {

namespace {
constexpr std::size_t kMaxLoggedCalls = 64;
} // namespace

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Simulation& State() {
    static Simulation simulation;
    return simulation;
}

bool Start(Simulation& s, const char* scriptText) {
    ScriptChoice choice;
    if (scriptText == nullptr) {
        choice = ScriptFromEnvironment([](const char* name) { return std::getenv(name); });
    } else {
        std::string problem;
        // Looking one character past the limit keeps an oversized script longer than
        // kMaxScriptSize when it reaches the parser, while the scan still ends.
        const std::string_view text(scriptText, BoundedLength(scriptText, kMaxScriptSize + 1));
        if (auto parsed = ParseSimScript(text, &problem)) {
            choice.script = std::move(*parsed);
        } else {
            choice.script = DefaultSimScript();
            choice.error = "script: " + problem;
        }
    }
    if (!choice.error.empty()) {
        std::fprintf(stderr, "Zorva Reader simulation: %s; the default script runs instead\n", choice.error.c_str());
    }
    s.devices = std::make_unique<SimulatedDevices>(std::move(choice.script), &SteadyMilliseconds);
    s.snapshot.clear();
    s.callLogs.clear();
    return choice.error.empty();
}

SimulatedDevices& Devices(Simulation& s) {
    if (!s.devices) {
        Start(s, nullptr);
    }
    return *s.devices;
}

void Log(Simulation& s, d2xx::FT_HANDLE handle, std::string call) {
    std::vector<std::string>& log = s.callLogs[ToHandle(handle)];
    if (log.size() < kMaxLoggedCalls) {
        log.push_back(std::move(call));
    }
}

} // namespace codarvine::sim::library
