// The window's beep heard for real: the simulated reader presents a tag to the window, which plays its tone on a
// PulseAudio null sink that the test starts itself; the sink's monitor is recorded and measured, by the test and by
// sox. One tag is one tone of the designed length; with sound off nothing is heard.
#include "mainwindowfixture.h"

#include "outputs/platform/pulse/pulsebeeper.h"
#include "pulsenullsink.h"
#include "tonemeasure.h"

namespace {

using audiotest::FindTones;
using audiotest::kSinkRate;

class WindowBeepTest : public ::testing::Test, protected WindowRig {
protected:
    static void SetUpTestSuite() {
        std::string missing;
        if (!audiotest::AudioToolsInstalled(&missing)) {
            missingTool = missing;
            return;
        }
        sink = std::make_unique<audiotest::PulseNullSink>();
        qputenv("PULSE_SERVER", QByteArray::fromStdString(sink->address()));
    }
    static void TearDownTestSuite() { sink.reset(); }

    void SetUp() override {
        if (!sink) {
            GTEST_SKIP() << missingTool << " is not installed (scripts/install-deps.sh installs it)";
        }
        ASSERT_TRUE(sink->ok()) << sink->log();
        recording = std::make_unique<audiotest::MonitorRecording>(*sink);
        ASSERT_TRUE(recording->waitStarted()) << "parec did not start recording the sink";
    }

    // The window with its own beep (no beep service given) and the simulated reader presenting `script`'s tags.
    void open(const char* script, bool soundOff) {
        TForm1Services withOwnBeep = services();
        withOwnBeep.beep = nullptr;
        openOnScript(script, std::move(withOwnBeep));
        if (soundOff) {
            window->findChild<QAction*>(QStringLiteral("MenuItemDzwiekWyl"))->trigger();
        }
    }

    QString text(const char* name) const { return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }

    // Waits until the tag has been taken in and the reader polled three more times (the tag stays on it, already
    // acknowledged), and until the recording has gone quiet: every tone the tag caused has been heard by then.
    void takeInTagAndListen() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return text("EditHex") == QStringLiteral("04A1B2C3"); }, 15000));
        const std::size_t requestsSoFar = simulated->requests().size();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return simulated->requests().size() >= requestsSoFar + 3 &&
                       audiotest::SilenceAtEndMs(recording->samples(), kSinkRate) > 300;
            },
            15000));
    }

    static inline std::unique_ptr<audiotest::PulseNullSink> sink;
    static inline std::string missingTool;
    std::unique_ptr<audiotest::MonitorRecording> recording;
};

TEST_F(WindowBeepTest, APresentedTagIsHeardAsOneToneOfTheDesignedLength) {
    open("reader \"Zorva Reader\"\ntag 2 04A1B2C3 at 0\n", false);
    takeInTagAndListen();
    const std::vector<audiotest::Tone> tones = FindTones(recording->samples(), kSinkRate);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].lengthMs, codarvine::PulseBeeper::kToneMs, 2);
    const audiotest::SoxFigures sox = audiotest::SoxSoundFigures(recording->file(), kSinkRate);
    ASSERT_TRUE(sox.ran) << sox.output;
    EXPECT_NEAR(sox.soundSeconds * 1000, codarvine::PulseBeeper::kToneMs, 2) << sox.output;
    EXPECT_NEAR(sox.roughFrequency, codarvine::PulseBeeper::kToneHz, 20) << sox.output;
}

TEST_F(WindowBeepTest, WithSoundOffNothingIsHeard) {
    open("reader \"Zorva Reader\"\ntag 2 04A1B2C3 at 0\n", true);
    takeInTagAndListen();
    EXPECT_TRUE(FindTones(recording->samples(), kSinkRate).empty());
    const audiotest::SoxFigures sox = audiotest::SoxSoundFigures(recording->file(), kSinkRate);
    ASSERT_TRUE(sox.ran) << sox.output;
    EXPECT_EQ(sox.soundSeconds, 0) << sox.output;
}

} // namespace
