#include "audio/clAudio.h"
#include "toolkit/BuildPaths.h"
#include "audio/SNDInterface.h"
#include "MusicBanks.h"

#include "support/BuildTreeSoundDriver.h"
#include "support/TempDir.h"
#include "toolkit/SampleMusic.h"
#include "toolkit/SoundBankWriter.h"
#include "toolkit/SoundConfigWriter.h"
#include "xarnCore/CxarnCoreDevice.h"
#include "xarnCore/XarnTestUtil.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/StreamTestFiles.h"
#include "zvSound2/common/zvSound2Error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kPeriod = 256;

// The sound front with its real mixer thread, writing the mix into a WAV file at the real-time
// rate; the frame loop is a loop of updates 16 ms apart.
class MusicOutput : public ::testing::Test {
protected:
    void SetUp() override {
        nsSoundTest::UseBuildTreeDriver(GAME_ZQADRV_PATH, m_Dir.file("no-daemon"), "wav:" + m_Dir.file("out.wav"));
        std::filesystem::create_directories(m_Dir.file("data/sound/sample"));
        nsToolkit::stSoundConfig c;
        c.headRoom = 0.0f;
        c.buses.assign(11, nsToolkit::stSoundConfig::stBus{0, 0.0f, 0.0f, 0});
        c.buses[0].next = -1;
        c.fxBuses = {{0, -90.0f, -1}};
        c.groups = {{192, 0}};
        c.outputModes = {{-30, 30, 0, 0, -110, 110, 0, 0}};
        Write("config.bin", nsToolkit::WriteSoundConfig(c));
        Write("config_3d.bin", nsToolkit::WriteSound3DConfig({}));
    }
    void TearDown() override {
        nsAudio::clAudio::destroyInstance();
        nsSoundTest::StopUsingBuildTreeDriver();
    }
    void Write(std::string const& name, std::string const& bytes) {
        nsStreamTest::WriteBytes(m_Dir.file("data/sound/sample/" + name), bytes);
    }
    // Runs frame-loop updates until the mixer has mixed `ms` milliseconds of sound. The timeline
    // that matters is the mix's: on a loaded machine the mixer thread falls behind the wall clock.
    static void Frames(int ms) {
        uint32_t const target = xarnCoreGetFrameCount() + static_cast<uint32_t>((ms * 48 + kPeriod - 1) / kPeriod);
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (xarnCoreGetFrameCount() < target && std::chrono::steady_clock::now() < deadline) {
            nsAudio::clAudio::getInstance()->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        ASSERT_GE(xarnCoreGetFrameCount(), target) << "the mixer thread does not run";
    }
    // Plays `run` on a started front, shuts the front down and reads what was mixed.
    template <typename Run>
    nsXarnTest::WavFile Record(Run run) {
        new nsAudio::clAudio(m_Dir.path());
        EXPECT_TRUE(nsAudio::clAudio::getInstance()->isStarted());
        run();
        nsAudio::clAudio::destroyInstance();
        return nsXarnTest::ReadWav(m_Dir.file("out.wav"));
    }
    TempDir m_Dir;
};

TEST_F(MusicOutput, TheMusicFadesInAndOutOverItsTimesAndThenStops) {
    // A second of music a piece: the reader refills half a second ahead.
    Write("BGM.zvb", nsMusicTest::ConstantMusicBank(4, 48000));
    nsXarnTest::WavFile const wav = Record([] {
        nsAudio::SNDStreamPlay(BGM_TYPE_03, 500, nsAudio::SND_CTRL_RESTART);
        Frames(1000);
        EXPECT_TRUE(nsAudio::SNDStreamIsPlaying());
        EXPECT_EQ(nsAudio::SNDStreamFadeOut(300), ZVD_SOUND2_OK);
        Frames(400);
        EXPECT_TRUE(nsStreamTest::WaitFor([] { return nsAudio::SNDStreamIsIdle(); })) << "the fade-out ends the music";
        Frames(200);
    });
    ASSERT_EQ(wav.channels, 6u);
    int64_t const full = 8192ll * 65536;
    auto level = [&](size_t frame) { return static_cast<int64_t>(wav.at(frame, 0)); };
    size_t const n = wav.frames();
    size_t start = 0;
    while (start < n && level(start) == 0) ++start;
    size_t reached = start;
    while (reached < n && level(reached) < full * 999 / 1000) ++reached;
    size_t last = n;
    while (last > 0 && level(last - 1) == 0) --last;
    size_t leaving = last;
    while (leaving > reached && level(leaving - 1) < full * 999 / 1000) --leaving;
    ASSERT_LT(last, n) << "the music stopped before the end of the recording";
    ASSERT_GT(leaving, reached);

    // 500 ms is 93 periods of 5.333 ms; 300 ms is 56.
    double const fadeIn = static_cast<double>(reached - start) / kPeriod;
    double const fadeOut = static_cast<double>(last - leaving) / kPeriod;
    EXPECT_NEAR(fadeIn, 93.0, 1.5);
    EXPECT_NEAR(fadeOut, 56.0, 1.5);
    for (size_t i = start + 1; i < reached; ++i) {
        ASSERT_GE(level(i), level(i - 1)) << "the fade-in only rises (frame " << i << ")";
    }
    for (size_t i = leaving + 1; i < last; ++i) {
        ASSERT_LE(level(i), level(i - 1)) << "the fade-out only falls (frame " << i << ")";
    }
    for (size_t i = reached; i < leaving; ++i) {
        ASSERT_GE(level(i), full * 999 / 1000) << "full level between the fades (frame " << i << ")";
        ASSERT_LE(level(i), full + full / 10000);
    }
    EXPECT_EQ(level((reached + leaving) / 2), full);
}

// The Goertzel power of one frequency over a stretch of the left channel.
double Power(nsXarnTest::WavFile const& wav, size_t from, size_t count, double hz) {
    double const k = 2.0 * std::cos(2.0 * 3.14159265358979323846 * hz / 48000.0);
    double s1 = 0.0;
    double s2 = 0.0;
    for (size_t i = from; i < from + count; ++i) {
        double const s0 = wav.at(i, 0) / 2147483648.0 + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

TEST_F(MusicOutput, EachSamplePieceIsHeardByItsOwnFirstNote) {
    Write("BGM.zvb", nsToolkit::WriteSampleMusicBank());
    for (int piece : {BGM_TYPE_03, BGM_TYPE_07}) {
        SCOPED_TRACE(piece);
        nsXarnTest::WavFile const wav = Record([piece] {
            nsAudio::SNDStreamPlay(static_cast<emBgmType>(piece), nsAudio::SND_CTRL_RESTART);
            Frames(500);
        });
        size_t start = 0;
        while (start < wav.frames() && wav.at(start, 0) == 0) ++start;
        ASSERT_GT(wav.frames(), start + 9600);
        // The first note lasts a quarter of a second: its frequency stands out over the other piece's.
        int const other = piece == BGM_TYPE_03 ? BGM_TYPE_07 : BGM_TYPE_03;
        double const own = Power(wav, start + 512, 8192, nsToolkit::SampleMusicNoteHz(piece, 0));
        double const foreign = Power(wav, start + 512, 8192, nsToolkit::SampleMusicNoteHz(other, 0));
        EXPECT_GT(own, 20.0 * foreign);
    }
}

}  // namespace
