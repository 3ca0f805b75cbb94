/*
 * Turns a recording into figures that tests can compare, by two separate routes. FindTones and
 * SilenceAtEndMs walk the samples in memory and share one test of what is sound; SoxSoundFigures
 * has sox read the raw file and picks numbers from its printed report. Nothing is kept between
 * calls.
 */
#include "tonemeasure.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace audiotest {

namespace {

// Both comparisons are strict: 328 and -328 are still silence, 329 is sound.
bool Sounding(std::int16_t sample) {
    return sample > kSoundThreshold || sample < -kSoundThreshold;
}

double Ms(std::size_t samples, int rate) {
    return static_cast<double>(samples) * 1000.0 / rate;
}

// The number after "name:" on sox's line of that name, or 0.
double Figure(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with(name)) {
            // strtod skips the padding after the colon and stops behind the number.
            const std::size_t colon = line.find(':');
            return colon == std::string::npos ? 0 : std::strtod(line.c_str() + colon + 1, nullptr);
        }
    }
    return 0;
}

} // namespace

std::vector<Tone> FindTones(const std::vector<std::int16_t>& samples, int rate, int mergeMs) {
    // In samples: 50 ms at 48000 gives 2400.
    const std::size_t merge = static_cast<std::size_t>(rate) * static_cast<std::size_t>(mergeMs) / 1000;
    std::vector<Tone> tones;
    std::size_t start = 0;
    std::size_t last = 0;
    bool inTone = false;
    const auto close = [&] {
        if (inTone) {
            tones.push_back({Ms(start, rate), Ms(last - start + 1, rate)});
        }
    };
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!Sounding(samples[i])) {
            continue;
        }
        // The distance is one more than the silent samples between: with merge 2400, 2399 silent
        // samples join and 2400 split. `last` means nothing until inTone is set.
        if (!inTone || i - last > merge) {
            close();
            start = i;
            inTone = true;
        }
        last = i;
    }
    // No later sound closes the last tone.
    close();
    return tones;
}

double SilenceAtEndMs(const std::vector<std::int16_t>& samples, int rate) {
    std::size_t silent = 0;
    // The length test comes first, so an empty recording is never indexed.
    while (silent < samples.size() && !Sounding(samples[samples.size() - 1 - silent])) {
        ++silent;
    }
    return Ms(silent, rate);
}

SoxFigures SoxSoundFigures(const std::string& rawFile, int rate) {
    // "silence" takes away what comes before the first half millisecond above 1 % of full scale; done again on the
    // reversed sound it takes away what follows the last.
    const std::string command = "sox -t raw -r " + std::to_string(rate) + " -e signed-integer -b 16 -c 1 '" + rawFile +
                                "' -n silence 1 0.0005 1% reverse silence 1 0.0005 1% reverse stat 2>&1";
    SoxFigures figures;
    FILE* sox = popen(command.c_str(), "r");
    if (sox == nullptr) {
        return figures;
    }
    char buffer[512];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, sox)) > 0) {
        figures.output.append(buffer, got);
    }
    // Figures are read even after a failure; `ran` tells a missing figure's 0 from a measured one.
    figures.ran = pclose(sox) == 0;
    figures.soundSeconds = Figure(figures.output, "Length (seconds)");
    figures.roughFrequency = Figure(figures.output, "Rough   frequency");
    figures.maximumAmplitude = Figure(figures.output, "Maximum amplitude");
    return figures;
}

} // namespace audiotest
