// The sound front's start and shutdown over the sample sounds with the mixer thread running (the
// thread sanitizer build runs this program), and a start without a usable output driver.
#include "audio/SNDInterface.h"
#include "toolkit/BuildPaths.h"
#include "audio/clAudio.h"
#include "audio/clAudioControl.h"
#include "support/BuildTreeSoundDriver.h"
#include "support/SoundSampleTree.h"
#include "support/TempDir.h"
#include "xarnCore/CxarnCoreDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using nsAudio::clAudio;

// Drives the sound front in real time, with the output device working beside the test. The fixture
// checks the sample tree and selects the driver before a test constructs clAudio, because the
// device options have to be in place when the start runs. Each test creates the instance itself,
// reaches it through getInstance() and the nsAudio calls, and lets time pass with updates. One
// test repeats a full start and stop; the other fails the start first and then recovers from it.
class SoundStartup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(SoundSampleRoot().empty()) << "the sample sounds could not be written";
        nsSoundTest::UseBuildTreeDriver(GAME_ZQADRV_PATH, m_dir.file("no-daemon"), "null");
    }
    // Runs after a failed assertion too, so an instance left behind ends before the driver setting
    // is withdrawn. The first test has already destroyed its own by then, so the call must accept
    // that none exists.
    void TearDown() override {
        clAudio::destroyInstance();
        nsSoundTest::StopUsingBuildTreeDriver();
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            clAudio::getInstance()->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    TempDir m_dir;
};

TEST_F(SoundStartup, StartsPlaysEveryKindOfSoundAndShutsDownWhileTheMixerRuns) {
    // The second run shows that a shutdown leaves nothing behind that stops a new start in the
    // same process.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        new clAudio(SoundSampleRoot());
        ASSERT_TRUE(clAudio::getInstance()->isStarted());
        ASSERT_NE(clAudio::audioControl, nullptr);
        EXPECT_TRUE(nsAudio::SNDLoadVolumeCSVData());
        EXPECT_EQ(nsAudio::SNDSetMasterVolume(12, true), 0);
        EXPECT_EQ(nsAudio::SNDEngineInitialize(0, 7, 0), 1);
        EXPECT_EQ(nsAudio::SNDEnginePlay(0), 1);
        nsAudio::SNDEngineSetRpm(0, 4000);
        nsAudio::SNDLoopInitialize(0, 0, 0);
        nsAudio::SNDPlayAir();
        nsAudio::SNDOtherInitialize();
        nsAudio::SNDOtherPlay(nsAudio::OTHER_2);
        EXPECT_NE(nsAudio::SNDOneshotPlay(nsAudio::ONESHOT_CREDIT), 0u);
        // Ten updates with 10 ms sleeps give the mixer thread at least 100 ms of real time to
        // overlap with these calls.
        Frames(10);
        EXPECT_TRUE(nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_AIR));
        EXPECT_TRUE(nsAudio::SNDOtherIsPlaying(nsAudio::OTHER_2));
        EXPECT_GE(clAudio::getInstance()->getTotalPlayNum(), 2);
        nsAudio::SNDEnvReverbSwitch(true);
        Frames(5);
        EXPECT_TRUE(nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_AIR)) << "restarted from the reverb bank";
        EXPECT_EQ(nsAudio::SNDStopAll(), 0);
        Frames(5);
        clAudio::destroyInstance();
        EXPECT_EQ(clAudio::audioControl, nullptr);
    }
}

TEST_F(SoundStartup, WithoutAnOutputDriverTheGameRunsOnSilent) {
    XARN_DEVICE_OPTIONS options = CxarnCoreDevice::GetOptions();
    options.libraryPath = "/nonexistent/zqAdrv.dll";
    CxarnCoreDevice::SetOptions(options);
    testing::internal::CaptureStdout();
    new clAudio(SoundSampleRoot());
    std::string const printed = testing::internal::GetCapturedStdout();
    // Both lines are printed during construction: a failed start shuts down what it began, without
    // a destroyInstance() call.
    EXPECT_EQ(printed, "[clAudio] failed to init zvSount2\n[clAudio] quit zvSound2\n");
    // The object outlives its failed start, so it can be dereferenced here; audioControl is the
    // pointer that stays null.
    clAudio& audio = *clAudio::getInstance();
    EXPECT_FALSE(audio.isStarted());
    EXPECT_EQ(clAudio::audioControl, nullptr);
    // Every sound call is a harmless no-op.
    audio.update();
    EXPECT_EQ(nsAudio::SNDOneshotPlay(nsAudio::ONESHOT_CREDIT), 0u);
    EXPECT_EQ(nsAudio::SNDEngineInitialize(0, 0, 0), 0);
    nsAudio::SNDEnginePlay();
    nsAudio::SNDEngineSetRpm(0, 3000);
    nsAudio::SNDPlayRoad(nsAudio::ROAD_SNOW);
    EXPECT_FALSE(nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_ROAD_SNOW));
    nsAudio::SNDEnvReverbSwitch(true);
    EXPECT_FALSE(nsAudio::SNDIsPlayCoinZeroVolume());
    EXPECT_NE(nsAudio::SNDSetMasterVolume(5, true), 0);
    EXPECT_NE(nsAudio::SNDStopAll(), 0);

    // With the driver back, the next start works.
    clAudio::destroyInstance();
    // options still holds the settings read at the top, so only the path changes, and it must be
    // set before the constructor runs.
    options.libraryPath = GAME_ZQADRV_PATH;
    CxarnCoreDevice::SetOptions(options);
    new clAudio(SoundSampleRoot());
    EXPECT_TRUE(clAudio::getInstance()->isStarted());
}

}  // namespace
