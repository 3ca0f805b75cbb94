// The beep as a short tone through the system's sound server (PulseAudio, or PipeWire's PulseAudio service),
// played on a thread of its own so that the window never waits for the sound system.
#pragma once

#include "outputs/beeper.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct pa_simple;

namespace codarvine {

class PulseBeeper final : public Beeper {
public:
    // The tone as designed: a sine with 5 ms fades so that it starts and stops without a click, at half full scale.
    static constexpr int kToneHz = 880;
    static constexpr int kToneMs = 150;
    static constexpr int kRate = 48000;

    // Connects to the sound server at once, ahead of the first read. `bell` sounds instead of the tone where there
    // is no sound server to play it (nor one to be reached again at a later beep); it is called on the player's
    // thread.
    explicit PulseBeeper(std::function<void()> bell);
    ~PulseBeeper() override;
    PulseBeeper(const PulseBeeper&) = delete;
    PulseBeeper& operator=(const PulseBeeper&) = delete;

    // Returns at once; the tone follows on the player's thread.
    void beep() override;

    // The tone's 16-bit mono samples at kRate.
    static std::vector<std::int16_t> Tone();

private:
    void play();
    bool connect();

    std::function<void()> m_bell;
    const std::vector<std::int16_t> m_tone;
    pa_simple* m_stream = nullptr; // only the player's thread touches it

    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_pending = 0; // beeps asked for and not yet played
    bool m_stopping = false;
    std::thread m_player; // last: starts once everything above is ready
};

} // namespace codarvine
