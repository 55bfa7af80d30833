// The game's sound calls heard through the output driver's WAV file: the sample sounds start with
// the sound front, play in real time on the mixer thread, and the file is measured afterwards.
#include "SoundTestUtil.h"

#include "audio/SNDInterface.h"
#include "audio/clAudio.h"
#include "audio/clAudioControl.h"
#include "audio/clAudioDataManage.h"
#include "datagen/SoundSamples.h"
#include "game/clGame.h"
#include "support/SoundSampleTree.h"
#include "support/TempDir.h"
#include "system/clCoin.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/clTestMode.h"
#include "xarnCore/CxarnCoreDevice.h"
#include "xarnCore/XarnTestUtil.h"
#include "zvSound2/common/zvSound2Common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using nsAudio::clAudio;
using nsSoundTest::Correlation;
using nsSoundTest::Rms;

double const kOutputRate = 48000.0;

// The sound front over the sample sounds, with the driver of the build tree writing a WAV file.
class SoundPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(SoundSampleRoot().empty()) << "the sample sounds could not be written";
        XARN_DEVICE_OPTIONS options;
        options.libraryPath = GAME_ZQADRV_PATH;
        options.releaseDelayMicroseconds = 0;
        options.lockMemory = false;
        CxarnCoreDevice::SetOptions(options);
        setenv("ALTHMAN_PIPE", m_dir.file("no-daemon").c_str(), 1);
        setenv("ZQADRV_OUTPUT", ("wav:" + m_dir.file("out.wav")).c_str(), 1);
        new clAudio(SoundSampleRoot());
        ASSERT_TRUE(clAudio::getInstance()->isStarted());
    }
    void TearDown() override {
        clAudio::destroyInstance();
        CxarnCoreDevice::SetOptions(XARN_DEVICE_OPTIONS{});
        unsetenv("ZQADRV_OUTPUT");
        unsetenv("ALTHMAN_PIPE");
    }

    // Frames written to the file so far.
    size_t Written() const {
        std::error_code error;
        auto const size = std::filesystem::file_size(m_dir.file("out.wav"), error);
        return error || size < 44 ? 0 : static_cast<size_t>((size - 44) / 24);
    }
    // Runs the frame loop (16 ms frames) for a time.
    template <typename Frame>
    static void Frames(int milliseconds, Frame frame) {
        auto const end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            clAudio::getInstance()->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    static void Frames(int milliseconds) {
        Frames(milliseconds, [] {});
    }
    // Stops the sound system and returns the file as one channel: the five full-range speakers summed.
    std::vector<double> Finish() {
        clAudio::destroyInstance();
        nsXarnTest::WavFile const wav = nsXarnTest::ReadWav(m_dir.file("out.wav"));
        std::vector<double> mono(wav.frames());
        for (size_t i = 0; i < wav.frames(); ++i) {
            double sum = 0.0;
            for (uint32_t ch = 0; ch < 5; ++ch) sum += wav.at(i, ch);
            mono[i] = sum / 2147483648.0;
        }
        return mono;
    }
    // The one-shot bank's tone at the output rate.
    static std::vector<double> Oneshot(int n) {
        return nsSoundTest::Resample(
            nsSoundTest::ToneSamples(SoundSampleRoot() + "/data/sound/sample/SE_ONESHOT.zvb", n),
            nsDataGen::kSoundSampleRate, kOutputRate);
    }
    // Where in [from, to) the tone correlates best with the output: lag and correlation.
    static std::pair<size_t, double> Find(std::vector<double> const& out, std::vector<double> const& tone, size_t from,
                                          size_t to) {
        std::pair<size_t, double> best{from, -1.0};
        for (size_t lag = from; lag < to && lag < out.size(); lag += 4) {
            double const c = Correlation(out, tone, lag);
            if (c > best.second) best = {lag, c};
        }
        for (size_t lag = best.first > 4 ? best.first - 4 : 0; lag < best.first + 4; ++lag) {
            double const c = Correlation(out, tone, lag);
            if (c > best.second) best = {lag, c};
        }
        return best;
    }

    TempDir m_dir;
};

TEST_F(SoundPlayback, AOneshotPutsItsOwnToneIntoTheFileAtTheTablesLevel) {
    struct stCase {
        char const* name;
        nsAudio::emOneshotType oneshot;
        float volume;  // < 0: the table's volume (1.0) through the plain call
        int other;     // another tone, which the file must not hold there
    };
    stCase const cases[] = {
        {"credit at the table volume", nsAudio::ONESHOT_CREDIT, -1.0f, 3},
        {"decision at half volume", static_cast<nsAudio::emOneshotType>(3), 0.5f, 2},
        {"a voice at the table volume", static_cast<nsAudio::emOneshotType>(150), -1.0f, 151},
    };
    std::vector<size_t> marks;
    std::vector<double> expected;
    for (stCase const& c : cases) {
        // A volume given with the call is the middleware's program volume, heard through its
        // configured curve.
        expected.push_back(c.volume < 0.0f ? 1.0 : std::pow(10.0, zvSound2VolumeToDecibels(c.volume) / 20.0));
        marks.push_back(Written());
        uint32_t const id = c.volume < 0.0f ? nsAudio::SNDOneshotPlay(c.oneshot)
                                            : nsAudio::SNDOneshotPlay(c.oneshot, c.volume, 0);
        ASSERT_NE(id, 0u) << c.name;
        Frames(100);
        EXPECT_TRUE(nsAudio::SNDOneshotIsPlaying(c.oneshot)) << c.name;
        while (nsAudio::SNDOneshotIsPlaying(c.oneshot)) Frames(50);
        Frames(100);
    }
    std::vector<double> const out = Finish();
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        stCase const& c = cases[i];
        SCOPED_TRACE(c.name);
        std::vector<double> const tone = Oneshot(c.oneshot);
        ASSERT_FALSE(tone.empty());
        auto const found = Find(out, tone, marks[i], marks[i] + static_cast<size_t>(0.3 * kOutputRate));
        EXPECT_GT(found.second, 0.95) << "the tone is in the file";
        double const level = Rms(out, found.first, tone.size()) / Rms(tone);
        EXPECT_NEAR(level, expected[i], 0.05 * expected[i]);
        EXPECT_LT(Find(out, Oneshot(c.other), marks[i], marks[i] + static_cast<size_t>(0.3 * kOutputRate)).second, 0.5)
            << "another tone is told apart";
    }
}

}  // namespace
