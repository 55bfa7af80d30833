/*
 * Checks what the race engine's sound requests leave playing, then the force feedback and some
 * smaller sound helpers. The fixture starts the player's car sounds over an offline sound front; a
 * test edits info, passes it to Mc_Req() and reads the result from the audio layer. Poll() tells
 * how many one-shots started since the last poll, so it has to be emptied before a request is
 * counted. Stopped voices need Settle() before they read as silent.
 */
#include "Wraps/vxCSoundSE.h"

#include "audio/SNDInterface.h"
#include "support/OfflineSoundFront.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/zvSound2.h"

#include <gtest/gtest.h>

namespace {

using nsAudio::clAudio;

// The player's car sounds over the sample sounds: what the race engine's requests leave playing.
class EngineSound : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(clAudio::getInstance()->isStarted());
        vx::CSE::Init();
        vx::CSE::Mc_Load(4, 0, 0);
        vx::CSE::Mc_Start();
        info.Init(true, false);
        // Empties the watch, so that a test counts only the one-shots it starts itself.
        shots.Poll();
    }
    void TearDown() override {
        vx::CSE::StopAll();
        vx::CSE::ReleaseAll();
    }
    // A few frames of the sound system, so that keyed-off voices end.
    static void Settle() {
        for (int i = 0; i < 8; ++i) {
            zvSound2Main(16);
            clAudio::getInstance()->update();
            xarnCoreRenderPeriod();
        }
    }
    static int Rpm() { return clAudio::getInstance()->getEngineRpm(0); }

    // Declared first, so it is built before the other members and destroyed after them.
    OfflineSoundFront front;
    OneshotWatch shots;
    vx::CInfoSEMc info;
};

TEST_F(EngineSound, RpmIsClampedBeforeItIsSent) {
    info.fRpm = 9500.0f;
    vx::CSE::Mc_Req(&info);
    EXPECT_EQ(Rpm(), 8999);
    info.fRpm = 120.0f;
    vx::CSE::Mc_Req(&info);
    EXPECT_EQ(Rpm(), 300);
}

TEST_F(EngineSound, WallHitsAlternateAndWaitForThePlayingVariant) {
    info.wallHit = {true, 0.9f, 100};
    vx::CSE::Mc_Req(&info);  // nCnt 1: the second concrete variant
    EXPECT_EQ(shots.Poll(), 1);
    EXPECT_EQ(shots.last(), 58);
    vx::CSE::Mc_Req(&info);  // nCnt 2: the first
    EXPECT_EQ(shots.Poll(), 1);
    EXPECT_EQ(shots.last(), 57);
    // No Settle() has run since the first hit, so sound 58 is still playing and holds back its own
    // restart.
    vx::CSE::Mc_Req(&info);  // nCnt 3: the second again, still playing: nothing
    EXPECT_EQ(shots.Poll(), 0);
    // Another wall kind has its own sounds, which the concrete hits still playing do not hold
    // back.
    info.nWallKind = 1;
    vx::CSE::Mc_Req(&info);
    EXPECT_EQ(shots.Poll(), 1);
    EXPECT_EQ(shots.last(), 63) << "clay";
}

TEST_F(EngineSound, RoadLoopFollowsTheSurfaceKind) {
    // Started by hand, because the request below reports a change from surface 2 to 3 and no
    // earlier request started the loop of surface 2.
    nsAudio::SNDPlayRoad(nsAudio::ROAD_IRON_PLATE);
    info.nSurfacePrev = 2;
    info.nSurface = 3;
    vx::CSE::Mc_Req(&info);
    Settle();
    EXPECT_FALSE(nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_ROAD_IRON_PLATE));
    EXPECT_TRUE(nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_ROAD_DEAD_LEAVES));
    info.nSurfacePrev = 1;
    info.nSurface = 5;
    nsAudio::SNDPlayRoad(nsAudio::ROAD_CONCRETE);
    vx::CSE::Mc_Req(&info);
    Settle();
    EXPECT_FALSE(nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_ROAD_CONCRETE));
    EXPECT_FALSE(nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_ROAD_SNOW)) << "surface 5 has no road loop";
}

TEST_F(EngineSound, NitroStartStopsTheEndAndBoostSounds) {
    info.bNitroEnd = true;
    info.bWAccel = true;
    vx::CSE::Mc_Req(&info);
    ASSERT_TRUE(nsAudio::SNDOneshotIsPlaying(nsAudio::ONESHOT_NITRO_END));
    ASSERT_TRUE(nsAudio::SNDOneshotIsPlaying(nsAudio::ONESHOT_WACCEL));
    // Drops the two sounds just started, so the next poll sees the nitro start alone.
    shots.Poll();
    info.bNitroEnd = false;
    info.bWAccel = false;
    info.bNitroStart = true;
    vx::CSE::Mc_Req(&info);
    EXPECT_EQ(shots.Poll(), 1);
    EXPECT_EQ(shots.last(), nsAudio::ONESHOT_NITRO_START);
    Settle();
    EXPECT_TRUE(nsAudio::SNDOneshotIsPlaying(nsAudio::ONESHOT_NITRO_START));
    EXPECT_FALSE(nsAudio::SNDOneshotIsPlaying(nsAudio::ONESHOT_NITRO_END));
    EXPECT_FALSE(nsAudio::SNDOneshotIsPlaying(nsAudio::ONESHOT_WACCEL));
}

TEST_F(EngineSound, MutedOrUnloadedPlayerSendsNothing) {
    vx::CSE::MuteAll();
    info.fRpm = 3000.0f;
    info.wallHit = {true, 0.9f, 100};
    vx::CSE::Mc_Req(&info);
    EXPECT_EQ(Rpm(), 1000) << "as the start left it";
    EXPECT_EQ(shots.Poll(), 0);
    vx::CSE::MuteCancelAll();
    vx::CSE::Mc_Req(&info);
    EXPECT_EQ(Rpm(), 3000);
    EXPECT_EQ(shots.Poll(), 1);
    vx::CSE::Mc_Release();
    info.fRpm = 5000.0f;
    // Clay has not played yet, so silence here comes from the release and not from a variant that
    // is still sounding.
    info.nWallKind = 1;
    vx::CSE::Mc_Req(&info);
    EXPECT_EQ(Rpm(), 3000);
    EXPECT_EQ(shots.Poll(), 0);
}

TEST(ForceFeedback, FadesInAndOutOverAHundredSteps) {
    vx::CReactive r;
    r.Init();
    SReactiveParam p;
    p.fCenter = 0.5f;
    p.fSpring = 0.8f;
    p.fViscosity = 0.9f;
    p.fReflect = 0.0f;
    for (int i = 0; i < 10; ++i) r.Drive(p);  // off
    r.bOn = true;
    // Switched on at step 11: full at step 111, outputs move only every second step.
    for (int i = 0; i < 98; ++i) r.Drive(p);
    EXPECT_LT(r.fSpring, 0.8f);
    r.Drive(p);
    r.Drive(p);
    EXPECT_LT(r.fSpring, 0.8f) << "step 110";
    // This is call 10 + 98 + 2 + 1 = 111, a hundred steps after the switch-on at 11.
    r.Drive(p);
    EXPECT_FLOAT_EQ(r.fCenter, 0.5f);
    EXPECT_FLOAT_EQ(r.fSpring, 0.8f);
    EXPECT_FLOAT_EQ(r.fViscosity, 0.9f);
    r.bOn = false;
    for (int i = 0; i < 102; ++i) r.Drive(p);
    // Off does not mean zero for each output: the spring rests at 0.3 and the viscosity at 0.5.
    EXPECT_FLOAT_EQ(r.fCenter, 0.0f);
    EXPECT_FLOAT_EQ(r.fSpring, 0.3f);
    EXPECT_FLOAT_EQ(r.fViscosity, 0.5f);
    EXPECT_FLOAT_EQ(r.fReflect, 0.0f);
}

TEST(ForceFeedback, AStrongerKickIsHeldForOneMoreStep) {
    vx::CReactive r;
    r.Init();
    r.bOn = true;
    SReactiveParam p;
    // Longer than the hundred-step fade, so the kick comes through at full strength.
    for (int i = 0; i < 200; ++i) r.Drive(p);
    p.fReflect = -0.8f;
    r.Drive(p);  // odd step: no output change
    p.fReflect = 0.1f;
    r.Drive(p);  // even step: the previous, stronger kick counts
    // Kicks are compared by size without the sign, 0.8 against 0.1, and the stronger one keeps its
    // sign.
    EXPECT_FLOAT_EQ(r.fReflect, -0.8f);
}

TEST(OtherSounds, RivalGearsSlotBankAndDistance) {
    vx::CRivalSE rival;
    rival.Init(1.0f, 2.0f, 0.0f);
    rival.SetFirst(0.5f);
    EXPECT_EQ(rival.nGear, 2);
    rival.Drive(geo::CVector3(), 0.5f);
    EXPECT_EQ(rival.nGear, 2);
    rival.Drive(geo::CVector3(), 0.61f);
    // The change to gear 3 lies between 0.5 and 0.61; the pitch is then 0.61 / 0.8 * 2 = 1.525.
    EXPECT_EQ(rival.nGear, 3);
    EXPECT_FLOAT_EQ(rival.fPitch, 0.61f / 0.8f * 2.0f);

    vx::CSoundIdBank bank(2);
    EXPECT_EQ(bank.Rent(), 0);
    EXPECT_EQ(bank.Rent(), 1);
    EXPECT_EQ(bank.Rent(), -1);
    EXPECT_EQ(bank.SetUsed(0), 0);
    EXPECT_EQ(bank.SetUsed(0), -1) << "already used";
    // Prep() clears the used marks and Sweep() frees the slots left unmarked, so slot 0 can be
    // rented again although it was marked before.
    bank.Prep();
    bank.Sweep();
    EXPECT_EQ(bank.Rent(), 0) << "nobody used the slots in this step";
    EXPECT_EQ(vx::CSoundIdBank().Rent(), -1);

    vx::CTenSE ten;
    EXPECT_EQ(ten.Set(0.0f), 52000);
    EXPECT_FLOAT_EQ(ten.fVol, 1.0f);
    EXPECT_EQ(ten.Set(45000.0f), 14000);
    EXPECT_FLOAT_EQ(ten.fVol2, 0.0f);
}

}  // namespace
