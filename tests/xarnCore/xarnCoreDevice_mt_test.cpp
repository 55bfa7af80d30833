#include "XarnTestUtil.h"
#include "toolkit/BuildPaths.h"

#include "support/BuildTreeSoundDriver.h"
#include "support/TempDir.h"
#include "xarnCore/CxarnCoreDevice.h"
#include "xarnCore/xarnCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using nsXarnTest::LoopedTone;
using nsXarnTest::ReadWav;
using nsXarnTest::WavFile;

// Runs the core with its real device on the driver library of the build tree, without the drain
// delay and the memory lock a game run has.
class xarnCoreDevice : public ::testing::Test {
protected:
    void SetUp() override {
        nsSoundTest::UseBuildTreeDriver(GAME_ZQADRV_PATH, (m_dir.path() + "/no-daemon"));
    }
    void TearDown() override {
        nsSoundTest::StopUsingBuildTreeDriver();
    }
    static void WaitForPeriods(uint32_t periods) {
        uint32_t const target = xarnCoreGetFrameCount() + periods;
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (xarnCoreGetFrameCount() < target && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GE(xarnCoreGetFrameCount(), target) << "the mixer thread does not run";
    }
    // Plays through the WAV output: `setup` starts the voices, then `periods` periods are mixed.
    template <typename Setup>
    WavFile Record(Setup setup, uint32_t periods) {
        std::string const file = m_dir.file("out.wav");
        setenv("ZQADRV_OUTPUT", ("wav:" + file).c_str(), 1);
        EXPECT_TRUE(xarnCoreInit());
        setup();
        WaitForPeriods(periods);
        EXPECT_TRUE(xarnCoreQuit());
        return ReadWav(file);
    }

    TempDir m_dir;
};

// The frames of a channel from the first clearly audible frame on, skipping the fade-in period.
std::vector<double> Steady(WavFile const& wav, uint32_t channel, size_t count) {
    size_t start = wav.frames();
    for (size_t i = 0; i < wav.frames(); ++i) {
        if (std::abs(static_cast<double>(wav.at(i, channel))) > 0.01 * 2147483648.0) {
            start = i;
            break;
        }
    }
    start += 2 * XARN_PERIOD_FRAMES;
    std::vector<double> samples;
    for (size_t i = start; i < std::min(wav.frames(), start + count); ++i) {
        samples.push_back(wav.at(i, channel) / 2147483648.0);
    }
    return samples;
}

double Rms(std::vector<double> const& samples) {
    double sum = 0.0;
    for (double const s : samples) {
        sum += s * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Frequency from the first and the last rising zero crossing, interpolated between frames.
double Frequency(std::vector<double> const& samples, double rate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0 && samples[i] >= 0.0) {
            double const at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0.0) {
                first = at;
            }
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

TEST_F(xarnCoreDevice, StartsAndStopsCleanlyAHundredTimes) {
    setenv("ZQADRV_OUTPUT", "null", 1);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(xarnCoreInit()) << i;
        EXPECT_EQ(6, xarnCoreGetNumSpeakers());
        EXPECT_TRUE(xarnCoreInit()) << "a second start changes nothing";
        ASSERT_TRUE(xarnCoreQuit()) << i;
    }
    EXPECT_FALSE(xarnCoreQuit());
}

// The null output takes the mixer's periods one after another until the core quits. (How closely
// it follows the real-time rate is a figure for a benchmark, not something a loaded machine can
// assert.)
TEST_F(xarnCoreDevice, TheNullOutputTakesPeriodsUntilTheCoreQuits) {
    setenv("ZQADRV_OUTPUT", "null", 1);
    ASSERT_TRUE(xarnCoreInit());
    uint32_t const before = xarnCoreGetFrameCount();
    WaitForPeriods(60);
    EXPECT_GE(xarnCoreGetFrameCount() - before, 60u);
    EXPECT_TRUE(xarnCoreQuit());
}

TEST_F(xarnCoreDevice, EachSpeakerReachesItsChannelOfTheDriverAtTheExpectedLevel) {
    // Internal speakers L, R, C, LFE, Ls, Rs in the driver's order L, R, Ls, Rs, C, LFE.
    int const fileChannel[6] = {0, 1, 4, 5, 2, 3};
    LoopedTone const tone(1000.0, 0.5);
    double const expectedRms = 0.5 * 32767.0 / 32768.0 * 0.8 / std::sqrt(2.0);
    for (int speaker = 0; speaker < 6; ++speaker) {
        WavFile const wav = Record(
            [&] {
                std::vector<float> row(6, 0.0f);
                row[speaker] = 1.0f;
                int32_t const v = xarnCoreAcquireVoice();
                tone.PlayOn(v, row);
                xarnCoreVoiceSetVolume(v, 0.8f);
            },
            30);
        ASSERT_EQ(6u, wav.channels);
        ASSERT_EQ(48000u, wav.rate);
        std::vector<double> const steady = Steady(wav, fileChannel[speaker], 4800);
        ASSERT_EQ(4800u, steady.size()) << "speaker " << speaker;
        double const db = 20.0 * std::log10(Rms(steady) / expectedRms);
        EXPECT_NEAR(0.0, db, 0.1) << "speaker " << speaker;
        EXPECT_NEAR(1000.0, Frequency(steady, 48000.0), 0.5) << "speaker " << speaker;
        for (uint32_t other = 0; other < 6; ++other) {
            if (static_cast<int>(other) != fileChannel[speaker]) {
                for (size_t i = 0; i < wav.frames(); ++i) {
                    ASSERT_EQ(0, wav.at(i, other)) << "speaker " << speaker << " leaks into channel " << other;
                }
            }
        }
    }
}

TEST_F(xarnCoreDevice, AFullScaleSumClipsInsteadOfWrapping) {
    LoopedTone const tone(1000.0, 0.9);
    WavFile const wav = Record(
        [&] {
            for (int i = 0; i < 2; ++i) {
                tone.PlayOn(xarnCoreAcquireVoice(), {1.0f});
            }
        },
        20);
    std::vector<double> const steady = Steady(wav, 0, 4800);
    ASSERT_FALSE(steady.empty());
    double const top = *std::max_element(steady.begin(), steady.end());
    double const bottom = *std::min_element(steady.begin(), steady.end());
    EXPECT_DOUBLE_EQ(2147483647.0 / 2147483648.0, top);
    EXPECT_DOUBLE_EQ(-1.0, bottom);
    for (size_t i = 1; i < steady.size(); ++i) {
        // A 1 kHz sine of amplitude 1.8 moves at most 0.24 of full scale per frame; a wrap jumps
        // across the whole range.
        ASSERT_LT(std::fabs(steady[i] - steady[i - 1]), 0.5) << "wrapped at frame " << i;
    }
}

TEST_F(xarnCoreDevice, PitchShiftsTheMeasuredFrequency) {
    LoopedTone const tone(1000.0, 0.5);
    struct Case {
        float pitch;
        double frequency;
    };
    // 200 cents up and 500 cents down; carried fractions keep the rate exact.
    for (Case const c : {Case{1.122462f, 1122.462}, Case{0.749154f, 749.154}}) {
        WavFile const wav = Record(
            [&] {
                int32_t const v = xarnCoreAcquireVoice();
                tone.PlayOn(v, {1.0f});
                xarnCoreVoiceSetPitch(v, c.pitch);
            },
            30);
        std::vector<double> const steady = Steady(wav, 0, 4800);
        EXPECT_NEAR(c.frequency, Frequency(steady, 48000.0), 0.5) << c.pitch;
    }
}

TEST_F(xarnCoreDevice, WithoutASoundCardTheDefaultOutputFallsBackToTheNullOutput) {
    // An empty ALSA configuration knows no "default" device, as on a machine without a card.
    std::string const config = m_dir.file("empty-asound.conf");
    std::ofstream(config).close();
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    unsetenv("ZQADRV_OUTPUT");
    ::testing::internal::CaptureStderr();
    bool const started = xarnCoreInit();
    std::string const log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    WaitForPeriods(4);
    EXPECT_TRUE(xarnCoreQuit());
    unsetenv("ALSA_CONFIG_PATH");
    EXPECT_NE(std::string::npos, log.find("zqAdrv: no sound card")) << log;
    EXPECT_NE(std::string::npos, log.find("playing into the null output")) << log;
}

TEST_F(xarnCoreDevice, TheHardwareMixerLimitsVolumesToTheChannelMaximum) {
    setenv("ZQADRV_OUTPUT", "null", 1);
    ASSERT_TRUE(xarnCoreInit());
    uint32_t const max = zqAdrv_getHwMixerMaxVol(0);
    EXPECT_EQ(100u, max);
    EXPECT_EQ(1u, zqAdrv_getHwMixerStatus(0));
    zqAdrv_setHwMixerVol(0, 500, 20);
    uint32_t left = 0;
    uint32_t right = 0;
    zqAdrv_getHwMixerVol(0, &left, &right);
    EXPECT_EQ(100u, left);
    EXPECT_EQ(20u, right);
    EXPECT_TRUE(xarnCoreQuit());
    zqAdrv_getHwMixerVol(0, &left, &right);
    EXPECT_EQ(0u, left);
}

TEST(xarnCoreDeviceConversion, ScalesByTwoToThe31AndClips) {
    struct Case {
        float in;
        int32_t out;
    };
    for (Case const c : {Case{-1.0f, INT32_MIN}, Case{0.5f, 1073741824}, Case{1.0f, INT32_MAX}, Case{1.8f, INT32_MAX},
                         Case{-3.0f, INT32_MIN}, Case{0.0f, 0}, Case{NAN, 0}, Case{-0.25f, -536870912}}) {
        EXPECT_EQ(c.out, CxarnCoreDevice::ConvertSample(c.in)) << c.in;
    }
}

TEST(xarnCoreDeviceConversion, WritesChannelsInTheDriversOrder) {
    std::vector<float> master(XARN_PERIOD_FLOATS, 0.0f);
    for (int c = 0; c < 8; ++c) {
        master[3 * 8 + c] = 0.125f * static_cast<float>(c);
    }
    std::vector<int32_t> out(6 * XARN_PERIOD_FRAMES, -1);
    CxarnCoreDevice::ConvertPeriod(out.data(), master.data());
    int const internal[6] = {0, 1, 4, 5, 2, 3};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(CxarnCoreDevice::ConvertSample(0.125f * internal[k]), out[3 * 6 + k]) << k;
    }
}

// A driver that cannot be loaded or cannot open its output is a failed start: the caller runs on
// silent, and a later start with a working driver succeeds.
TEST_F(xarnCoreDevice, ADriverThatCannotStartFailsTheStartAndLeavesTheProcessRunning) {
    struct stCase {
        char const* name;
        char const* library;  // null: the build tree's driver
        char const* output;   // ZQADRV_OUTPUT, null: unset
        char const* message;  // a line the failure prints
    };
    stCase const cases[] = {
        {"missing library", "/nonexistent/zqAdrv.dll", nullptr, "xarnCoreDevice: /nonexistent/zqAdrv.dll: cannot open"},
        {"library without the driver's functions", "libm.so.6", nullptr, "zqAdrv_init"},
        {"unwritable WAV file", nullptr, "wav:/nonexistent/dir/out.wav", "zqAdrv: cannot write"},
        {"missing sound card", nullptr, "alsa:no_such_device_here", "zqAdrv: cannot open \"no_such_device_here\""},
        {"unknown output", nullptr, "loud", "zqAdrv: unknown ZQADRV_OUTPUT"},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        XARN_DEVICE_OPTIONS options = CxarnCoreDevice::GetOptions();
        options.libraryPath = c.library != nullptr ? c.library : GAME_ZQADRV_PATH;
        CxarnCoreDevice::SetOptions(options);
        if (c.output != nullptr) {
            setenv("ZQADRV_OUTPUT", c.output, 1);
        } else {
            unsetenv("ZQADRV_OUTPUT");
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(xarnCoreInit());
        std::string const printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        EXPECT_EQ(CxarnCoreDevice::Current(), nullptr);
        EXPECT_EQ(zqAdrv_getHwMixerMaxVol(0), 0u);
        EXPECT_FALSE(xarnCoreQuit()) << "nothing was left started";
    }
    XARN_DEVICE_OPTIONS options = CxarnCoreDevice::GetOptions();
    options.libraryPath = GAME_ZQADRV_PATH;
    CxarnCoreDevice::SetOptions(options);
    setenv("ZQADRV_OUTPUT", "null", 1);
    ASSERT_TRUE(xarnCoreInit());
    WaitForPeriods(4);
    EXPECT_TRUE(xarnCoreQuit());
}

}  // namespace
