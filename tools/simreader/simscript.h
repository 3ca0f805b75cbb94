// What the simulated FTDI bus does: its devices, the tags presented to the reader, and the faults to inject. Read
// from a small line-based text (format: README.md next to this file).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine::sim {

struct SimDevice {
    std::string description; // at most 64 characters
    std::string serial;      // at most 16 characters
    std::uint32_t locationId = 0;
    bool reader = false; // answers request frames; other FTDI devices stay silent
};

// A tag held to the reader from `at` for `duration` ms (for good when absent), again every `repeat` ms of the script.
struct SimTag {
    std::uint16_t chipType = 0;
    std::vector<std::uint8_t> code; // sent as they are, whatever the chip type
    std::int64_t at = 0;
    std::optional<std::int64_t> duration;
};

enum class SimFaultKind {
    NoReply,       // the reader does not hear the request: no echo, no reply, no effect
    LateReply,     // the reply comes `value` ms after the request (default 400, after the host's 300 ms window)
    BadCheckValue, // the reply's check value is changed
    WrongSequence, // the reply carries the request's sequence number plus one
    Kind4,         // a kind 4 notice instead of the reply; the request is not carried out
    Status,        // a reply with status `value` (1 to 5); the request is not carried out
    CutFrame,      // the reply is cut to `value` bytes (default: without its check value)
    LostAckReply,  // an acknowledge is carried out but its reply is lost
    Unplug,        // the reader leaves the bus; open handles fail from then on
    FailOpen,      // opening a device fails
};

// When a fault applies: to requests (or open attempts) numbered first..first+count-1, or during [at, at+duration).
struct SimFault {
    SimFaultKind kind = SimFaultKind::NoReply;
    std::optional<std::int64_t> value;
    std::optional<std::uint32_t> firstRequest; // request frames for frame faults and unplug, open calls for FailOpen
    std::uint32_t count = 1;
    std::optional<std::int64_t> at;
    std::optional<std::int64_t> duration; // unplug by request number: how long the reader stays away
};

struct SimScript {
    std::vector<SimDevice> devices;
    bool echo = false;             // the reader sends each request back before its reply
    std::int64_t replyDelay = 15;  // ms from a request to its reply
    std::uint16_t firstReadId = 1; // read identifier of the first read; each new read counts on
    std::optional<std::int64_t> repeat;
    std::vector<SimTag> tags;
    std::vector<SimFault> faults;
};

// Bounds that keep a script from the environment harmless.
inline constexpr std::size_t kMaxScriptSize = 64 * 1024;
inline constexpr std::size_t kMaxDevices = 16;
inline constexpr std::size_t kMaxTags = 256;
inline constexpr std::size_t kMaxFaults = 256;
inline constexpr std::size_t kMaxCodeBytes = 64;
inline constexpr std::int64_t kMaxTime = 10'000'000'000; // ms, about four months

// Parses a script; on failure returns nothing and sets `error` to "line N: what is wrong".
std::optional<SimScript> ParseSimScript(std::string_view text, std::string* error = nullptr);

// One reader and another FTDI adapter; an EM4100, a Mifare 4B, an NTAG and a Dallas tag a few seconds apart, again
// and again.
std::string_view DefaultSimScriptText();
SimScript DefaultSimScript();

// The script named by the environment: the file CODARVINE_SIMREADER_SCRIPT, else the text CODARVINE_SIMREADER,
// else the default one. A script that cannot be read or parsed gives the default one and a message in `error`.
struct ScriptChoice {
    SimScript script;
    std::string origin; // where it came from, for messages
    std::string error;  // empty when the chosen script was used
};
ScriptChoice ScriptFromEnvironment(const std::function<const char*(const char*)>& getEnvironment);

} // namespace codarvine::sim
