// The game's sound calls heard in what the mixer hands the output driver. Levels and curves are
// measured with the mixer driven here period by period (no mixer thread for a busy machine to
// stall); one test plays in real time through the driver's WAV file on the mixer thread.
#include "SoundTestUtil.h"
#include "toolkit/BuildPaths.h"

#include "audio/SNDInterface.h"
#include "audio/clAudio.h"
#include "audio/clAudioControl.h"
#include "audio/clAudioDataManage.h"
#include "datagen/SoundSamples.h"
#include "game/clGame.h"
#include "main/SaveDirectories.h"
#include "support/BuildTreeSoundDriver.h"
#include "support/OfflineSoundFront.h"
#include "support/SoundSampleTree.h"
#include "support/TempDir.h"
#include "system/clCoin.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/clTestMode.h"
#include "xarnCore/CxarnCoreDevice.h"
#include "xarnCore/XarnTestUtil.h"
#include "xarnCore/xarnCore.h"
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

// The one-shot bank's tone at the output rate.
std::vector<double> Oneshot(int n) {
    return nsSoundTest::Resample(
        nsSoundTest::ToneSamples(SoundSampleRoot() + "/data/sound/sample/SE_ONESHOT.zvb", n),
        nsDataGen::kSoundSampleRate, kOutputRate);
}

// The first sample in [from, to) above a tenth of the peak there.
size_t Onset(std::vector<double> const& samples, size_t from, size_t to) {
    size_t const end = std::min(samples.size(), to);
    double peak = 0.0;
    for (size_t i = from; i < end; ++i) peak = std::max(peak, std::fabs(samples[i]));
    for (size_t i = from; i < end; ++i) {
        if (peak > 0.0 && std::fabs(samples[i]) > 0.1 * peak) return i;
    }
    return samples.size();
}

// Where the tone starts in the output after frame `from`: aligned on the first clearly audible
// sample of each, then refined by correlation. Lag and correlation.
std::pair<size_t, double> Find(std::vector<double> const& out, std::vector<double> const& tone, size_t from,
                               size_t to) {
    size_t const toneOnset = Onset(tone, 0, tone.size());
    size_t const outOnset = Onset(out, from, to);
    if (toneOnset >= tone.size() || outOnset >= out.size()) return {from, 0.0};
    size_t const guess = outOnset > toneOnset ? outOnset - toneOnset : 0;
    std::pair<size_t, double> best{guess, -1.0};
    for (size_t lag = guess > 96 ? guess - 96 : 0; lag < guess + 96; ++lag) {
        double const c = Correlation(out, tone, lag);
        if (c > best.second) best = {lag, c};
    }
    return best;
}

// The sound front over the sample sounds and the offline mixer. Each frame runs the front's update
// and then mixes the periods the output takes in 16 ms; the output is kept as the driver receives
// it, as one channel: the five full-range speakers summed.
class SoundMix : public ::testing::Test {
protected:
    // Frames (16 ms each) for a time; `frame` runs before each update.
    template <typename Frame>
    void Frames(int milliseconds, Frame frame) {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 16) {
            frame();
            clAudio::getInstance()->update();
            m_ms += 16;
            while (m_out.size() < static_cast<size_t>(m_ms * kOutputRate / 1000.0)) {
                MixPeriod();
            }
        }
    }
    void Frames(int milliseconds) {
        Frames(milliseconds, [] {});
    }
    size_t Written() const { return m_out.size(); }
    std::vector<double> const& Finish() const { return m_out; }

private:
    void MixPeriod() {
        xarnCoreRenderPeriod();
        std::vector<int32_t> frames(static_cast<size_t>(XARN_PERIOD_FRAMES) * XARN_OUTPUT_SPEAKERS);
        CxarnCoreDevice::ConvertPeriod(frames.data(), xarnCoreGetMasterBuffer());
        for (int i = 0; i < XARN_PERIOD_FRAMES; ++i) {
            double sum = 0.0;
            for (int ch = 0; ch < 5; ++ch) sum += frames[static_cast<size_t>(i * XARN_OUTPUT_SPEAKERS + ch)];
            m_out.push_back(sum / 2147483648.0);
        }
    }

    OfflineSoundFront m_front;
    long m_ms = 0;
    std::vector<double> m_out;
};

// The sound front over the sample sounds, with the driver of the build tree writing a WAV file.
class SoundPlayback : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_THREAD__)
        // Under the thread sanitizer the mixer runs slower than real time; the start and shutdown
        // over the same sounds are checked there by the start-up tests.
        GTEST_SKIP() << "a real-time measurement";
#endif
        ASSERT_FALSE(SoundSampleRoot().empty()) << "the sample sounds could not be written";
        nsSoundTest::UseBuildTreeDriver(GAME_ZQADRV_PATH, m_dir.file("no-daemon"), "wav:" + m_dir.file("out.wav"));
        new clAudio(SoundSampleRoot());
        ASSERT_TRUE(clAudio::getInstance()->isStarted());
    }
    void TearDown() override {
        clAudio::destroyInstance();
        nsSoundTest::StopUsingBuildTreeDriver();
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
    TempDir m_dir;
};

TEST_F(SoundMix, AOneshotPutsItsOwnToneIntoTheOutputAtTheTablesLevel) {
    struct stCase {
        char const* name;
        nsAudio::emOneshotType oneshot;
        float volume;  // < 0: the table's volume (1.0) through the plain call
        int other;     // another tone, which the output must not hold there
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
        for (int i = 0; i < 200 && nsAudio::SNDOneshotIsPlaying(c.oneshot); ++i) Frames(50);
        EXPECT_FALSE(nsAudio::SNDOneshotIsPlaying(c.oneshot)) << c.name;
        Frames(100);
    }
    std::vector<double> const& out = Finish();
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        stCase const& c = cases[i];
        SCOPED_TRACE(c.name);
        std::vector<double> const tone = Oneshot(c.oneshot);
        ASSERT_FALSE(tone.empty());
        size_t const next = i + 1 < marks.size() ? marks[i + 1] : out.size();
        auto const found = Find(out, tone, marks[i], next);
        EXPECT_GT(found.second, 0.95) << "the tone is in the output";
        double const level = Rms(out, found.first, tone.size()) / Rms(tone);
        EXPECT_NEAR(level, expected[i], 0.05 * expected[i]);
        EXPECT_LT(Find(out, Oneshot(c.other), marks[i], next).second, 0.5) << "another tone is told apart";
    }
}


// Amplitudes of sines of the given frequencies in a stretch of the output, fitted together by
// least squares (the engine layers lie too close in frequency for a plain filter).
std::vector<double> SineAmplitudes(std::vector<double> const& out, size_t from, size_t count,
                                   std::vector<double> const& frequencies) {
    size_t const n = 2 * frequencies.size();
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
    std::vector<double> basis(n);
    for (size_t i = from; i < from + count && i < out.size(); ++i) {
        double const t = static_cast<double>(i) / kOutputRate;
        for (size_t k = 0; k < frequencies.size(); ++k) {
            basis[2 * k] = std::sin(2.0 * M_PI * frequencies[k] * t);
            basis[2 * k + 1] = std::cos(2.0 * M_PI * frequencies[k] * t);
        }
        for (size_t r = 0; r < n; ++r) {
            for (size_t c = 0; c < n; ++c) a[r][c] += basis[r] * basis[c];
            a[r][n] += basis[r] * out[i];
        }
    }
    for (size_t col = 0; col < n; ++col) {  // Gauss-Jordan with partial pivoting
        size_t pivot = col;
        for (size_t r = col + 1; r < n; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        }
        std::swap(a[col], a[pivot]);
        for (size_t r = 0; r < n; ++r) {
            if (r == col || a[col][col] == 0.0) continue;
            double const f = a[r][col] / a[col][col];
            for (size_t c = col; c <= n; ++c) a[r][c] -= f * a[col][c];
        }
    }
    std::vector<double> amplitudes;
    for (size_t k = 0; k < frequencies.size(); ++k) {
        double const s = a[2 * k][n] / a[2 * k][2 * k];
        double const c = a[2 * k + 1][n] / a[2 * k + 1][2 * k + 1];
        amplitudes.push_back(std::sqrt(s * s + c * c));
    }
    return amplitudes;
}

// What the engine model asks of layer 0..7 of a slot of engine set 0 at an rpm with the accelerator
// held: the linear level and the frequency heard in the output.
struct stLayerExpectation {
    double level;
    double frequency;
};

stLayerExpectation ExpectedLayer(int layer, long rpm) {
    nsAudio::engine_table const* const curve = layer >= 4 ? nsAudio::clAudioDataManage::GetMufflerDescPtr(0, layer - 4)
                                                          : nsAudio::clAudioDataManage::GetEngineDescPtr(0, layer);
    long volume = 0;
    long frequency = 0;
    nsAudio::engine_calc(curve, rpm, 22050, volume, frequency);
    int const cents = static_cast<int>(std::log2(frequency / 22050.0) * 1200.0);
    return {volume / 5000.0, nsDataGen::EngineLayerFrequency(0, layer) * std::pow(2.0, cents / 1200.0)};
}

TEST_F(SoundMix, SweepingTheRpmFromIdleToTheLimiterCrossfadesTheEightLayersAlongTheirCurves) {
    ASSERT_EQ(nsAudio::SNDEngineInitialize(0, 0, 0), 1) << "car kind 0 has engine set 0";
    ASSERT_EQ(nsAudio::SNDEnginePlay(0), 1);
    nsAudio::SNDEngineAccelOn(0);  // the muffler level climbs to full within four frames
    nsAudio::SNDEngineSetPos(0, 0.0f, 0.0f, -1.0f);
    Frames(150);
    std::vector<long> rpms;
    std::vector<size_t> marks;
    size_t const settle = static_cast<size_t>(0.06 * kOutputRate);
    for (long rpm = 1000; rpm <= 9000; rpm += 500) {
        nsAudio::SNDEngineSetRpm(0, static_cast<int>(rpm));
        size_t const start = Written();
        Frames(250);
        rpms.push_back(rpm);
        marks.push_back(start + settle);
        marks.push_back(Written());
    }
    std::vector<double> const& out = Finish();
    double const amplitude = nsDataGen::kSoundEngineAmplitude;
    int heard[8] = {};
    for (size_t i = 0; i < rpms.size(); ++i) {
        SCOPED_TRACE("rpm " + std::to_string(rpms[i]));
        std::vector<double> frequencies;
        std::vector<double> levels;
        for (int layer = 0; layer < 8; ++layer) {
            stLayerExpectation const e = ExpectedLayer(layer, rpms[i]);
            frequencies.push_back(e.frequency);
            levels.push_back(e.level);
        }
        size_t const count = std::min<size_t>(marks[2 * i + 1] - marks[2 * i], static_cast<size_t>(0.18 * kOutputRate));
        std::vector<double> const measured = SineAmplitudes(out, marks[2 * i], count, frequencies);
        for (int layer = 0; layer < 8; ++layer) {
            EXPECT_NEAR(measured[static_cast<size_t>(layer)] / amplitude, levels[static_cast<size_t>(layer)], 0.06)
                << "layer " << layer;
            heard[layer] += levels[static_cast<size_t>(layer)] > 0.5;
        }
    }
    for (int layer = 0; layer < 8; ++layer) EXPECT_GT(heard[layer], 0) << "layer " << layer << " is heard somewhere";
}

// Stretches of sound: [start, end) frames where the 10 ms level stays above a fiftieth of the
// loudest 10 ms, apart by at least 100 ms of quiet. The floor follows the level the sounds were
// played at: a sound's soft lead-in at the operator's attract volume sits near any fixed floor, and
// a stretch that starts after the lead-in aligns the tone wrongly.
std::vector<std::pair<size_t, size_t>> Bursts(std::vector<double> const& out) {
    size_t const window = static_cast<size_t>(0.01 * kOutputRate);
    double loudest = 0.0;
    for (size_t at = 0; at + window <= out.size(); at += window) loudest = std::max(loudest, Rms(out, at, window));
    std::vector<std::pair<size_t, size_t>> bursts;
    size_t quiet = 0;
    for (size_t at = 0; at + window <= out.size(); at += window) {
        bool const loud = Rms(out, at, window) > loudest / 50.0;
        if (loud && (bursts.empty() || quiet >= 10)) bursts.push_back({at, at + window});
        if (loud) {
            bursts.back().second = at + window;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return bursts;
}

TEST_F(SoundPlayback, EveryCoinPlaysTheCreditSoundOnce) {
    auto const clearBlock = [] {
        q7jvio[1].coin[0] = Q7JVIO_PUB_COIN{};
        q7jvio[1].service[0] = Q7JVIO_PUB_SERVICE{};
    };
    clearBlock();
    // The settings store reads and writes its operator files in a save tree of the test's own.
    ScopedWorkingDirectory const cwd(m_dir.path());
    CreateSaveDirectories();
    clSystemQ7::sm_jamma_flag = true;
    new clTestMode();
    new clGame();
    clGame::getInstance()->m_scene = 12;
    clCoin* const coin = new clCoin();
    Frames(100, [&] { coin->update(); });
    for (int coins = 1; coins <= 3; ++coins) {
        q7jvio[1].coin[0].coin = static_cast<std::uint16_t>(coins);
        // Until the sound has been heard and a quarter second of quiet has been mixed after it.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool heard = false;
        size_t quietFrom = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            Frames(16, [&] { coin->update(); });
            bool const playing = nsAudio::SNDOneshotIsPlaying(nsAudio::ONESHOT_CREDIT);
            if (playing) heard = true;
            if (heard && !playing && quietFrom == 0) quietFrom = Written();
            if (quietFrom != 0 && Written() > quietFrom + static_cast<size_t>(0.25 * kOutputRate)) break;
        }
        ASSERT_TRUE(heard) << "coin " << coins;
    }
    EXPECT_EQ(coin->getCoin(0), 3);
    clCoin::destroyInstance();
    clGame::destroyInstance();
    clTestMode::destroyInstance();
    clSystemQ7::sm_jamma_flag = false;
    clearBlock();

    std::vector<double> const out = Finish();
    std::vector<double> const credit = Oneshot(nsAudio::ONESHOT_CREDIT);
    auto const bursts = Bursts(out);
    std::string spans;
    for (auto const& b : bursts) spans += " " + std::to_string(b.first) + ".." + std::to_string(b.second);
    ASSERT_EQ(bursts.size(), 3u) << "one sound per coin:" << spans;
    // The stretches hold the tone's lead-in as well.
    size_t const length = credit.size();
    for (auto const& burst : bursts) {
        size_t const from = burst.first > 2400 ? burst.first - 2400 : 0;
        EXPECT_GT(Find(out, credit, from, burst.second).second, 0.95) << "the credit sound at " << burst.first << " of" << spans;
        EXPECT_LT(burst.second - burst.first, length + length / 5) << "heard once, not twice over: " << burst.second - burst.first << " frames of a " << length << "-frame tone";
    }
}

}  // namespace
