// A PulseAudio server of the test's own with one null sink, and recordings of what is played into it (the sink's
// monitor), so that a test hears exactly what the program played and nothing of the machine's own sound.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace audiotest {

// The sink's sample format: 16-bit signed little-endian, one channel.
constexpr int kSinkRate = 48000;

// Checks `done` until it holds, every 20 ms for at most 30 seconds: on a busy machine a sound server has been
// seen to take several seconds to start.
bool WaitUntil(const std::function<bool()>& done);

// True when the programs the recordings need are installed (pulseaudio, parec, sox).
bool AudioToolsInstalled(std::string* missing);

class PulseNullSink {
public:
    // Starts the server in a private runtime folder; `ok()` says whether it accepts clients.
    PulseNullSink();
    ~PulseNullSink();
    PulseNullSink(const PulseNullSink&) = delete;
    PulseNullSink& operator=(const PulseNullSink&) = delete;

    bool ok() const { return m_ready; }
    // For PULSE_SERVER: "unix:" and the server's socket.
    std::string address() const { return "unix:" + m_socket; }
    const std::string& folder() const { return m_folder; }
    // What the server said while starting, for a failure message.
    std::string log() const;

private:
    std::string m_folder;
    std::string m_socket;
    pid_t m_pid = -1;
    bool m_ready = false;
};

// Records the sink's monitor from construction until destruction.
class MonitorRecording {
public:
    explicit MonitorRecording(const PulseNullSink& sink);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    // Waits, within a generous bound, until the first samples have arrived: from then on nothing played is missed.
    bool waitStarted();
    // Every sample recorded so far.
    std::vector<std::int16_t> samples() const;
    // The file the samples go to (raw, in the sink's format), for sox.
    const std::string& file() const { return m_file; }

private:
    std::string m_file;
    pid_t m_pid = -1;
};

} // namespace audiotest
