// The tone beeper heard through a PulseAudio null sink of the test's own: a beep is one whole tone of the designed
// length and pitch, the first one too, and the bell sounds only where there is no sound server.
#include "outputs/platform/pulse/pulsebeeper.h"
#include "pulsenullsink.h"
#include "tonemeasure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace {

using audiotest::FindTones;
using audiotest::kSinkRate;
using audiotest::SilenceAtEndMs;
using codarvine::PulseBeeper;

// Waits, within a generous bound, until `count` tones have been heard and each has had time to end.
bool WaitForTones(const audiotest::MonitorRecording& recording, std::size_t count) {
    return audiotest::WaitUntil([&] {
        const std::vector<std::int16_t> samples = recording.samples();
        return FindTones(samples, kSinkRate).size() >= count && SilenceAtEndMs(samples, kSinkRate) > 300;
    });
}

class PulseBeeperHeard : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string missing;
        if (audiotest::AudioToolsInstalled(&missing)) {
            sink = std::make_unique<audiotest::PulseNullSink>();
        } else {
            missingTool = missing;
        }
    }
    static void TearDownTestSuite() { sink.reset(); }

    void SetUp() override {
        if (!sink) {
            GTEST_SKIP() << missingTool << " is not installed (scripts/install-deps.sh installs it)";
        }
        ASSERT_TRUE(sink->ok()) << sink->log();
        setenv("PULSE_SERVER", sink->address().c_str(), 1);
        recording = std::make_unique<audiotest::MonitorRecording>(*sink);
        ASSERT_TRUE(recording->waitStarted()) << "parec did not start recording the sink";
    }

    static inline std::unique_ptr<audiotest::PulseNullSink> sink;
    static inline std::string missingTool;
    std::unique_ptr<audiotest::MonitorRecording> recording;
    std::atomic<int> bells = 0;
};

// The first beep comes at once, while the beeper may still be connecting: it must come whole all the same.
TEST_F(PulseBeeperHeard, TheFirstBeepIsOneWholeToneOfTheDesignedPitch) {
    PulseBeeper beeper([this] { ++bells; });
    beeper.beep();
    ASSERT_TRUE(WaitForTones(*recording, 1));
    const std::vector<audiotest::Tone> tones = FindTones(recording->samples(), kSinkRate);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].lengthMs, PulseBeeper::kToneMs, 2);

    const audiotest::SoxFigures sox = audiotest::SoxSoundFigures(recording->file(), kSinkRate);
    ASSERT_TRUE(sox.ran) << sox.output;
    EXPECT_NEAR(sox.soundSeconds * 1000, PulseBeeper::kToneMs, 2) << sox.output;
    EXPECT_NEAR(sox.roughFrequency, PulseBeeper::kToneHz, 20) << sox.output;
    EXPECT_NEAR(sox.maximumAmplitude, 0.5, 0.02) << "played as made, neither louder nor softer\n" << sox.output;
    EXPECT_EQ(bells, 0) << "the bell only where there is no sound server";
}

TEST_F(PulseBeeperHeard, EveryBeepIsOneWholeTone) {
    PulseBeeper beeper([this] { ++bells; });
    for (std::size_t beeps = 1; beeps <= 3; ++beeps) {
        SCOPED_TRACE(beeps);
        beeper.beep();
        ASSERT_TRUE(WaitForTones(*recording, beeps));
    }
    const std::vector<audiotest::Tone> tones = FindTones(recording->samples(), kSinkRate);
    ASSERT_EQ(tones.size(), 3u);
    for (const audiotest::Tone& tone : tones) {
        EXPECT_NEAR(tone.lengthMs, PulseBeeper::kToneMs, 2) << "at " << tone.startMs << " ms";
    }
    EXPECT_EQ(bells, 0);
}

TEST(PulseBeeperWithoutServer, TheBellSoundsForEachBeep) {
    setenv("PULSE_SERVER", "unix:/nonexistent/codarvine-sound-tests/no-server", 1);
    std::atomic<int> bells = 0;
    PulseBeeper beeper([&] { ++bells; });
    beeper.beep();
    beeper.beep();
    EXPECT_TRUE(audiotest::WaitUntil([&] { return bells == 2; }));
    EXPECT_EQ(bells, 2);
}

} // namespace
