#include "Wraps/vxCSoundSE.h"

#include "audio/SNDCarSound.h"

#include <gtest/gtest.h>

namespace {

using nsAudio::SNDCarRecord;

class EngineSound : public ::testing::Test {
protected:
    void SetUp() override {
        SNDCarRecord().clear();
        vx::CSE::Init();
        vx::CSE::Mc_Load(4, 0, 0);
        vx::CSE::Mc_Start();
        info.Init(true, false);
        SNDCarRecord().clear();
    }
    void TearDown() override {
        vx::CSE::StopAll();
        vx::CSE::ReleaseAll();
    }

    vx::CInfoSEMc info;
};

TEST_F(EngineSound, RpmIsClampedBeforeItIsSent) {
    info.fRpm = 9500.0f;
    vx::CSE::Mc_Req(&info);
    info.fRpm = 120.0f;
    vx::CSE::Mc_Req(&info);
    auto const rpm = SNDCarRecord().named("EngineSetRpm");
    ASSERT_EQ(rpm.size(), 2u);
    EXPECT_EQ(rpm[0].pitch, 8999);
    EXPECT_EQ(rpm[1].pitch, 300);
}

TEST_F(EngineSound, WallHitsAlternateAndWaitForThePlayingVariant) {
    info.wallHit = {true, 0.9f, 100};
    vx::CSE::Mc_Req(&info);  // nCnt 1: the second concrete variant
    vx::CSE::Mc_Req(&info);  // nCnt 2: the first
    vx::CSE::Mc_Req(&info);  // nCnt 3: the second again, still playing: nothing
    auto const shots = SNDCarRecord().named("OneshotPlay");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].id, 58);
    EXPECT_EQ(shots[1].id, 57);
    info.nWallKind = 1;
    SNDCarRecord().clear();
    vx::CSE::Mc_Req(&info);
    EXPECT_EQ(SNDCarRecord().named("OneshotPlay").at(0).id, 63) << "clay";
}

TEST_F(EngineSound, RoadLoopFollowsTheSurfaceKind) {
    info.nSurfacePrev = 2;
    info.nSurface = 3;
    vx::CSE::Mc_Req(&info);
    auto const stops = SNDCarRecord().named("StopRoad");
    auto const plays = SNDCarRecord().named("PlayRoad");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, nsAudio::ROAD_IRON_PLATE);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].id, nsAudio::ROAD_DEAD_LEAVES);
    SNDCarRecord().clear();
    info.nSurfacePrev = 1;
    info.nSurface = 5;
    vx::CSE::Mc_Req(&info);
    EXPECT_EQ(SNDCarRecord().named("StopRoad").at(0).id, nsAudio::ROAD_CONCRETE);
    EXPECT_TRUE(SNDCarRecord().named("PlayRoad").empty());
}

TEST_F(EngineSound, NitroStartStopsTheEndAndBoostSounds) {
    info.bNitroEnd = true;
    info.bWAccel = true;
    vx::CSE::Mc_Req(&info);
    info.bNitroEnd = false;
    info.bWAccel = false;
    info.bNitroStart = true;
    SNDCarRecord().clear();
    SNDCarRecord().playing[50] = true;
    SNDCarRecord().playing[51] = true;
    vx::CSE::Mc_Req(&info);
    EXPECT_EQ(SNDCarRecord().named("OneshotPlay").at(0).id, 49);
    EXPECT_EQ(SNDCarRecord().named("OneshotStop").size(), 2u);
}

TEST_F(EngineSound, MutedOrUnloadedPlayerSendsNothing) {
    vx::CSE::MuteAll();
    SNDCarRecord().clear();
    info.fRpm = 3000.0f;
    vx::CSE::Mc_Req(&info);
    EXPECT_TRUE(SNDCarRecord().calls.empty());
    vx::CSE::MuteCancelAll();
    vx::CSE::Mc_Req(&info);
    EXPECT_FALSE(SNDCarRecord().calls.empty());
    vx::CSE::Mc_Release();
    SNDCarRecord().clear();
    vx::CSE::Mc_Req(&info);
    EXPECT_TRUE(SNDCarRecord().calls.empty());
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
    r.Drive(p);
    EXPECT_FLOAT_EQ(r.fCenter, 0.5f);
    EXPECT_FLOAT_EQ(r.fSpring, 0.8f);
    EXPECT_FLOAT_EQ(r.fViscosity, 0.9f);
    r.bOn = false;
    for (int i = 0; i < 102; ++i) r.Drive(p);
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
    for (int i = 0; i < 200; ++i) r.Drive(p);
    p.fReflect = -0.8f;
    r.Drive(p);  // odd step: no output change
    p.fReflect = 0.1f;
    r.Drive(p);  // even step: the previous, stronger kick counts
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
    EXPECT_EQ(rival.nGear, 3);
    EXPECT_FLOAT_EQ(rival.fPitch, 0.61f / 0.8f * 2.0f);

    vx::CSoundIdBank bank(2);
    EXPECT_EQ(bank.Rent(), 0);
    EXPECT_EQ(bank.Rent(), 1);
    EXPECT_EQ(bank.Rent(), -1);
    EXPECT_EQ(bank.SetUsed(0), 0);
    EXPECT_EQ(bank.SetUsed(0), -1) << "already used";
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
