#include "outputs/platform/pulse/pulsebeeper.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace codarvine {

PulseBeeper::PulseBeeper(std::function<void()> bell)
    : m_bell(std::move(bell)), m_tone(Tone()), m_player([this] { play(); }) {}

PulseBeeper::~PulseBeeper() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_player.join(); // a tone being played is let finish: at most its length
}

void PulseBeeper::beep() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_pending;
    }
    m_wake.notify_one();
}

std::vector<std::int16_t> PulseBeeper::Tone() {
    constexpr int kSamples = kRate * kToneMs / 1000;
    constexpr int kFade = kRate * 5 / 1000;
    std::vector<std::int16_t> samples(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const int edge = std::min(i, kSamples - 1 - i);
        const double fade = edge >= kFade ? 1.0 : std::sin(std::numbers::pi / 2 * edge / kFade);
        const double value = 0.5 * fade * std::sin(2 * std::numbers::pi * kToneHz * i / kRate);
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(value * 32767));
    }
    return samples;
}

// The stream is opened once and kept: a read's tone then only needs writing, neither late nor missing its start
// while a stream opens.
bool PulseBeeper::connect() {
    if (m_stream != nullptr) {
        return true;
    }
    const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
    int error = 0;
    m_stream = pa_simple_new(nullptr, "Codarvine RFID", PA_STREAM_PLAYBACK, nullptr, "beep", &format, nullptr, nullptr,
                             &error);
    return m_stream != nullptr;
}

void PulseBeeper::play() {
    connect();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_pending > 0; });
        if (m_stopping) {
            break;
        }
        --m_pending;
        lock.unlock();
        // The whole tone goes to the server in one write, so a busy machine cannot break it up; the drain waits
        // until it has been played, so that tones never overlap and a server gone away is noticed. That server is
        // sought again at the next beep, and meanwhile the bell sounds.
        int error = 0;
        if (!connect() || pa_simple_write(m_stream, m_tone.data(), m_tone.size() * sizeof m_tone[0], &error) < 0 ||
            pa_simple_drain(m_stream, &error) < 0) {
            if (m_stream != nullptr) {
                pa_simple_free(m_stream);
                m_stream = nullptr;
            }
            m_bell();
        }
        lock.lock();
    }
    lock.unlock();
    if (m_stream != nullptr) {
        pa_simple_free(m_stream);
    }
}

} // namespace codarvine
