// What a recording of the sink holds: the tones in it, found from the samples, and sox's own figures for the sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

struct Tone {
    double startMs = 0;
    double lengthMs = 0; // from its first to its last sounding millisecond
};

// Louder than this (1 % of full scale) counts as sound; the recording's silence is digital zero.
constexpr int kSoundThreshold = 328;

// The tones of `samples` (in the sink's format): runs of sounding milliseconds, where a pause shorter than
// `mergeMs` is taken as a stutter of one tone rather than the end of it.
std::vector<Tone> FindTones(const std::vector<std::int16_t>& samples, int rate, int mergeMs = 50);

// Milliseconds of silence after the last sound, or the whole length when there is none.
double SilenceAtEndMs(const std::vector<std::int16_t>& samples, int rate);

// sox's view of a raw recording in the sink's format, with the silence before the first and after the last sound
// taken away: its length is that of the sound from start to end.
struct SoxFigures {
    bool ran = false;
    double soundSeconds = 0;   // "Length (seconds)" after the silence is trimmed
    double roughFrequency = 0; // "Rough frequency"
    double maximumAmplitude = 0;
    std::string output; // everything sox said, for a failure message
};
SoxFigures SoxSoundFigures(const std::string& rawFile, int rate);

} // namespace audiotest
