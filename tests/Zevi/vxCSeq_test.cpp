/*
 * Drives a race through the static interface of CSeq and checks the status records of Init, Exec
 * and End and what the queries answer in between. The race state is held in statics, so a race has
 * to be ended before the next Init, and the fixtures end it, reset the random numbers and restore
 * the makers around the tests. Races with opponents replay trail files written once for a group of
 * tests, while linked races get a fake link and a silent car through the makers. Some tests set
 * race state directly instead of driving there.
 */
#include "Zevi/vxCSeq.h"

#include "Wraps/vxCSoundSE.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCIdExc.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCMapRunner.h"
#include "Zevi/vxCSampler.h"
#include "Zevi/vxCSeqCamGoal.h"
#include "Zevi/vxCState.h"
#include "Zevi/vxCTimeKeeper.h"
#include "Zevi/vxRandom.h"
#include "game/clGameInput.h"
#include "support/TestCarType.h"
#include "support/TempDir.h"
#include "common/emSeqId.h"
#include "toolkit/SampleTrail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

namespace {

using vx::CSeq;
using vx::CState;

SConfigCarType Car(enGameCarId id) { return nsRaceTest::TestCarType(id); }

// A race on Chicago: the player on pcb 0 and the given target slots driven by this cabinet.
SConfigPlay Config(enGameMode mode, int targets = 0) {
    SConfigPlay config;
    config.MyCar.CarType = Car(enGameCarId_FordGT);
    config.RaceField.eCourse = enGameCourseId_Chicago;
    config.eMode = mode;
    config.Friend.bPresent[0] = 1;
    config.Friend.CarType[0] = config.MyCar.CarType;
    // Pcb 0 is this cabinet, so the first slots are driven here; the remaining slots keep their
    // default and stay empty.
    for (int i = 0; i < targets; ++i) {
        config.Target.nPcbId[i] = 0;
        config.Target.CarType[i] = Car(enGameCarId_ViperSRT10);
    }
    return config;
}

clGameInput Pedal(float accelerator) {
    clGameInput input;
    input.m_accel = accelerator;
    return input;
}

// Each test starts without a race and with the build's makers, and leaves none behind.
class Seq : public ::testing::Test {
protected:
    void SetUp() override {
        vx::RandomGlobal::Reset();
        CSeq::SetMakers(vx::GetSeqMakers_Build());
    }
    // End also runs after a failed assertion has left a race open, which would otherwise turn the
    // next Init into a double one; without a race it is merely refused. The makers are put back
    // because a derived fixture may have replaced them.
    void TearDown() override {
        CSeq::End();
        CSeq::SetMakers(vx::GetSeqMakers_Build());
    }
    static void Steps(int n, clGameInput const& input = clGameInput()) {
        for (int i = 0; i < n; ++i) CSeq::Exec(input);
    }
};

// A few seconds of a car rolling along a course, recorded as a trail.
void RecordShortTrail(vx::EStage stage, std::string const& path) {
    // 300 steps at 60 a second, one stored in three, make 100 samples, within the 201 that 10 s
    // allow. 200 mm a step matches the 12000 mm/s given as Speed. The goal at 1.0e6 mm is out of
    // reach, as the car ends at 79800, so the trail holds an unfinished run. The function returns
    // void because the fatal assertion at its end needs that.
    vx::CSampler trail;
    trail.SetFileName(path.c_str());
    trail.SamplingConfig(10.0f, 60.0f, 3, 8.16f);
    trail.SamplingStart(stage, 1.0e6f, 0);
    for (int i = 0; i < 300; ++i) {
        vx::SSampleInfo091028 s;
        s.Odo = 20000.0f + 200.0f * static_cast<float>(i);
        s.Speed = 12000.0f;
        s.nAreaId = static_cast<int32_t>(stage);  // each city is the area of its own id
        trail.Sampling(s);
    }
    trail.SamplingFinish();
    ASSERT_TRUE(trail.Save()) << trail.LastError();
}

// A Chicago trail recorded by the auto-pilot and a short one of San Francisco, shared by the
// tests.
class SeqWithTrails : public Seq {
protected:
    // Runs once for the whole group, so the trails are shared and a test must not write to them; a
    // test that saves a file needs its own name in the directory.
    static void SetUpTestSuite() {
        dir = new TempDir;
        std::string error;
        ASSERT_TRUE(nsToolkit::WriteSampleTrail(vx::EStage_Chicago, dir->file("chicago.bin"), &error)) << error;
        RecordShortTrail(vx::EStage_SanFrancisco, dir->file("sanfrancisco.bin"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static TempDir* dir;
};

TempDir* SeqWithTrails::dir = nullptr;

TEST_F(Seq, CallsOutsideARaceAreRefusedAndChangeNothing) {
    float const sec = CSeq::fSec;
    SSeqExecStatus const exec = CSeq::Exec(Pedal(1.0f));
    EXPECT_EQ(exec.bNotExecuted, 1);
    EXPECT_EQ(exec.bError, 1);
    EXPECT_EQ(exec.bLinkWaiting, 0);
    EXPECT_EQ(CSeq::fSec, sec);

    SSeqEndStatus const end = CSeq::End();
    EXPECT_EQ(end.bNotEnded, 1);
    EXPECT_EQ(end.bError, 1);

    // Queries that need a car answer false; the race state still reads.
    SInfoCarDisp disp;
    SInfoCarCamera camera;
    S2DInfoMeter meter;
    SInfoCarHit hit;
    SPlayResult result;
    SReactiveParam reactive;
    EXPECT_FALSE(CSeq::GetInfoMyCarDisp(&disp, nullptr));
    EXPECT_FALSE(CSeq::GetInfoCarCamera(&camera));
    EXPECT_FALSE(CSeq::Get2DInfoMeter(&meter));
    EXPECT_FALSE(CSeq::GetInfoCarHit(0, &hit));
    EXPECT_FALSE(CSeq::GetPlayResult(&result));
    EXPECT_FALSE(CSeq::GetReactiveParam(reactive));
    SPlayState state;
    EXPECT_TRUE(CSeq::GetPlayState(&state));
    EXPECT_EQ(state.bFlag0, 1);
    EXPECT_EQ(state.bFlag1, 1);
}

TEST_F(Seq, ASecondInitLeavesTheRunningRaceAlone) {
    ASSERT_EQ(CSeq::Init(Config(enGameMode_TimeAttack)).bError, 0);
    Steps(10);
    float const sec = CSeq::fSec;
    vx::CMachine const* car = CSeq::pMachine.get();

    SConfigPlay other = Config(enGameMode_TimeAttack);
    other.RaceField.eCourse = enGameCourseId_London;
    SSeqInitStatus const again = CSeq::Init(other);
    EXPECT_EQ(again.bDoubleInit, 1);
    EXPECT_EQ(again.bError, 1);
    EXPECT_EQ(CSeq::pMachine.get(), car);
    EXPECT_EQ(CSeq::pConfig->RaceField.eCourse, enGameCourseId_Chicago);
    EXPECT_EQ(CSeq::fSec, sec);

    EXPECT_EQ(CSeq::End().bError, 0);
    EXPECT_EQ(CSeq::End().bNotEnded, 1);
}

TEST_F(Seq, AFrameRateOutsideItsRangeIsClampedAndReported) {
    SConfigPlay config = Config(enGameMode_TimeAttack);
    config.fFrameRate = 10.0f;
    SSeqInitStatus const status = CSeq::Init(config);
    // A clamped rate sets bError although the race is built, so bError alone does not mean that
    // there is no race; bIsInitialized tells. 10 frames a second become 20, a step of 0.05 s, and
    // four steps make 0.2 s.
    EXPECT_EQ(status.bFrameRate, 1);
    EXPECT_EQ(status.bError, 1);
    EXPECT_TRUE(CSeq::bIsInitialized);
    EXPECT_FLOAT_EQ(vx::CElapse::fdT, 0.05f);
    Steps(4);
    EXPECT_FLOAT_EQ(CSeq::fSec, 0.2f);
}

TEST_F(Seq, ConfigurationsBeyondTheRaceAreRefusedBeforeAnythingIsBuilt) {
    struct Case {
        char const* what;
        void (*change)(SConfigPlay&);
    } const cases[] = {
        {"no course", [](SConfigPlay& c) { c.RaceField.eCourse = enGameCourseId_None; }},
        {"course id past the table", [](SConfigPlay& c) { c.RaceField.eCourse = static_cast<enGameCourseId>(42); }},
        {"course row without areas", [](SConfigPlay& c) { c.RaceField.eCourse = static_cast<enGameCourseId>(5); }},
        {"own pcb outside 0..3", [](SConfigPlay& c) { c.Friend.nOwnPcbId = 7; }},
        {"car id past the tables", [](SConfigPlay& c) { c.MyCar.CarType.eCarId = static_cast<enGameCarId>(13); }},
        {"invalid wheel geometry", [](SConfigPlay& c) { c.MyCar.CarType.nSpork = 0; }},
        {"eight targets and the player", [](SConfigPlay& c) {
             // Seven targets in Single mode, and a Battle against pcb 1, are each accepted in
             // tests below. Here the whole target table is filled and pcb 1 joins and takes over
             // slot 0, which together is refused.
             for (int i = 0; i < CONFIG_TARGET_SLOTS; ++i) c.Target.nPcbId[i] = 0;
             c.Friend.bPresent[1] = 1;
             c.Friend.nFriendNum = 1;
             c.Target.nPcbId[0] = 1;
             c.eMode = enGameMode_Battle;
         }},
    };
    float const stepTime = vx::CElapse::fdT;
    float const baseTime = vx::CElapse::fBasedT;
    for (Case const& c : cases) {
        SConfigPlay config = Config(enGameMode_Single, 2);
        c.change(config);
        // A valid rate that asks for a step of 1/30 s exposes an Init that writes the step time
        // before it has checked the rest of the configuration.
        config.fFrameRate = 30.0f;
        SSeqInitStatus const status = CSeq::Init(config);
        EXPECT_EQ(status.bConfig, 1) << c.what;
        EXPECT_EQ(vx::CElapse::fdT, stepTime) << c.what << ": the step time is left alone";
        EXPECT_EQ(vx::CElapse::fBasedT, baseTime) << c.what;
        EXPECT_EQ(status.bError, 1) << c.what;
        EXPECT_FALSE(CSeq::bIsInitialized) << c.what;
        EXPECT_EQ(CSeq::pMachine, nullptr) << c.what;
        // A refused Init leaves no half-built race behind, so Exec answers as it does before a
        // first Init.
        EXPECT_EQ(CSeq::Exec(clGameInput()).bNotExecuted, 1) << c.what;
    }
    // The same configuration unchanged is a race.
    EXPECT_EQ(CSeq::Init(Config(enGameMode_Single, 2)).bConfig, 0);
    EXPECT_TRUE(CSeq::bIsInitialized);
}

TEST_F(Seq, DuringTheCountDownThePlayerStaysOnTheGridAndTheViewStays) {
    ASSERT_EQ(CSeq::Init(Config(enGameMode_TimeAttack)).bError, 0);
    ASSERT_EQ(CState::eState, vx::EPlayState_CountDown);
    vx::CMachine const& car = *CSeq::pMachine;
    float const odo = car.slit.fOdo;
    EPlayView const view = CSeq::ePlayView;
    clGameInput input = Pedal(1.0f);
    input.m_view_change = true;
    Steps(300, input);  // 5 s of full throttle with the view button held
    EXPECT_EQ(CState::eState, vx::EPlayState_CountDown);
    EXPECT_NEAR(car.slit.fOdo, odo, 50.0f);
    EXPECT_LT(car.fSpeed, 300.0f);
    EXPECT_EQ(CSeq::ePlayView, view);
    EXPECT_EQ(car.trans.nState, vx::CTransmission::STATE_OFF);
    SInfoCarDisp disp;
    ASSERT_TRUE(CSeq::GetInfoMyCarDisp(&disp, nullptr));
    EXPECT_EQ(disp.bBrakeLamp, 1);

    // Once the count-down is over the car drives off and the view button switches the view.
    Steps(200, Pedal(1.0f));
    ASSERT_EQ(CState::eState, vx::EPlayState_Run);
    Steps(120, Pedal(1.0f));
    EXPECT_GT(car.slit.fOdo, odo + 5000.0f);
    // The button was up during the 320 steps before, so this is a fresh press, and a single step
    // is enough to change the view.
    CSeq::Exec(input);
    EXPECT_EQ(CSeq::ePlayView, view == EPlayView_Chase ? EPlayView_InCar : EPlayView_Chase);
}

TEST_F(Seq, TheInCarViewHidesTheOwnBodyUnlessTheGoalShotShowsIt) {
    SConfigPlay config = Config(enGameMode_TimeAttack);
    config.eView = EPlayView_InCar;
    ASSERT_EQ(CSeq::Init(config).bError, 0);
    Steps(2);
    SInfoCarDisp disp;
    ASSERT_TRUE(CSeq::GetInfoMyCarDisp(&disp, nullptr));
    EXPECT_EQ(disp.bVisible, 0);

    // The goal shot is switched on by hand. The body is still hidden when the goal time is one
    // base step and is shown at two, so the limit lies between them; until then the in-car view
    // decides.
    vx::CSeqCamGoal::nState = 1;
    CState::fTInc_Goal = 1.0f * vx::CElapse::fBasedT;
    ASSERT_TRUE(CSeq::GetInfoMyCarDisp(&disp, nullptr));
    EXPECT_EQ(disp.bVisible, 0);
    CState::fTInc_Goal = 2.0f * vx::CElapse::fBasedT;
    ASSERT_TRUE(CSeq::GetInfoMyCarDisp(&disp, nullptr));
    EXPECT_EQ(disp.bVisible, 1);
    // nState is static and would otherwise carry over; with the shot off again, the chase view
    // below has to show the body by itself.
    vx::CSeqCamGoal::Init();

    CSeq::ePlayView = EPlayView_Chase;
    ASSERT_TRUE(CSeq::GetInfoMyCarDisp(&disp, nullptr));
    EXPECT_EQ(disp.bVisible, 1);
}

TEST_F(Seq, TheMeterReadsTenPercentHighAndTheResultWaitsForTheRankToSettle) {
    ASSERT_EQ(CSeq::Init(Config(enGameMode_TimeAttack)).bError, 0);
    Steps(1);
    // Speeds are in mm/s. The meter adds a tenth to the 100 km/h and converts the raised value to
    // miles, 110 / 1.609 = 68.35.
    CSeq::pMachine->fRatedSpeed = 27777.777f;  // 100 km/h
    S2DInfoMeter meter;
    ASSERT_TRUE(CSeq::Get2DInfoMeter(&meter));
    EXPECT_EQ(meter.bValid, 1);
    EXPECT_NEAR(meter.fKmh, 110.0f, 0.01f);
    EXPECT_NEAR(meter.fMph, 68.35f, 0.05f);
    EXPECT_GE(meter.fRev, 0.04f);

    SPlayResult result;
    // State and wait time are set by hand: the result is refused at 0.3 s and given at 0.45 s, so
    // the limit lies in between. No goal was crossed on the way here, and fGoalTime reads 0
    // although bFinished is set.
    CState::eState = vx::EPlayState_GoalWait;
    CState::fTSysInc_GoalWait = 0.3f;
    EXPECT_FALSE(CSeq::GetPlayResult(&result));
    CState::fTSysInc_GoalWait = 0.45f;
    ASSERT_TRUE(CSeq::GetPlayResult(&result));
    EXPECT_EQ(result.bFinished, 1);
    // Without a trail recorder there is no lap time and the lowest skill.
    EXPECT_EQ(result.fLapTime, std::numeric_limits<float>::max());
    EXPECT_EQ(result.nPlayerSkill, 8);
    EXPECT_EQ(result.fGoalTime, 0.0f);
    EXPECT_GE(result.fDistance, 0.0f);
}

TEST_F(Seq, DebugRunsNeverReachAGoalAndStayMuted) {
    ASSERT_EQ(CSeq::Init(Config(enGameMode_Debug)).bError, 0);
    EXPECT_EQ(CSeq::fGoalOdo, CSeq::DEBUG_GOAL_ODO);
    EXPECT_EQ(CState::eState, vx::EPlayState_NONE);
    Steps(120, Pedal(1.0f));
    EXPECT_EQ(CState::eState, vx::EPlayState_NONE);
    EXPECT_TRUE(vx::CSE::bMuteAry[0]);
    EXPECT_FALSE(CSeq::pReactive->bOn);
    // The map runner stands in for the player car's display and camera.
    ASSERT_NE(CSeq::pMapRunner, nullptr);
    EXPECT_EQ(CSeq::pMapRunner->nCnt, 120);
    SInfoCarDisp disp;
    SInfoCarEffect effect;
    // Set to something other than 0 so that the zero below shows the record was cleared and not
    // just left alone.
    effect.fVapor = 1.0f;
    ASSERT_TRUE(CSeq::GetInfoMyCarDisp(&disp, &effect));
    EXPECT_EQ(effect.fVapor, 0.0f);
    SInfoCarDisp runner;
    CSeq::pMapRunner->GetInfoCarDisp(&runner);
    EXPECT_EQ(disp.mBody, runner.mBody);
    SInfoCarCamera camera;
    ASSERT_TRUE(CSeq::GetInfoCarCamera(&camera));
    EXPECT_FLOAT_EQ(camera.fFov, 1.2740904f);
}

TEST_F(SeqWithTrails, AGhostIsDrivenWithTheRaceTimeAndSlotZeroIsShownAsThePlayersCar) {
    ASSERT_EQ(CSeq::Init(Config(enGameMode_TimeAttack)).bError, 0);
    vx::STireDimension tires;
    tires.vFront = geo::CVector3(800.0f, 330.0f, 1350.0f);
    tires.vRear = geo::CVector3(790.0f, 330.0f, -1250.0f);
    tires.nSpork = 5;
    auto ghost = std::make_unique<vx::CGhost>();
    ASSERT_TRUE(ghost->Init(0, vx::CGhostSetting::GetSettingPt(enGameCarId_FordGT, tires, 0.0f),
                            dir->file("chicago.bin").c_str()));
    ghost->SetFirst(0.0f);
    // Moving the unique_ptr hands over ownership but leaves the ghost at its address, so this
    // reference stays usable while the slot holds it. End destroys the ghost, and shown must not
    // be used after that.
    vx::CGhost const& shown = *ghost;
    CSeq::pGhostAry[0] = std::move(ghost);

    // The trail stands through its recorded count-down before it moves off.
    float const moving = CSeq::START_OFFSET + 4.0f;
    int steps = 0;
    // The timer decides when to look, not a step count, because it is the time the ghost is driven
    // with. The limit of 3000 steps, 50 s, keeps a race that does not start from looping forever.
    while (CSeq::pTimeKeeper->GetTimer() < moving && steps < 3000) {
        CSeq::Exec(Pedal(1.0f));
        ++steps;
    }
    ASSERT_GE(CSeq::pTimeKeeper->GetTimer(), moving) << "the race runs";
    // Driven in the step with the race time of that step.
    float const timer = CSeq::pTimeKeeper->GetTimer();
    vx::SSampleInfo091028 const expected = shown.Trail().GetSample(timer);
    EXPECT_NEAR(shown.Tracker().fOdo, expected.Odo, 1000.0f);
    EXPECT_GT(shown.Tracker().fOdo, shown.Trail().GetSample(0.0f).Odo + 10000.0f) << "it moved on";

    SInfoCarDisp disp;
    SInfoCarDisp own;
    SInfoCarEffect effect;
    effect.fSmoke[0] = 1.0f;
    effect.bFlag = 3;
    ASSERT_TRUE(CSeq::GetInfoMyCarDisp(&disp, &effect));
    shown.GetInfoCarDisp(&own);
    // The byte comparison covers the whole record, so it holds only if the player's query fills it
    // just as the ghost does.
    EXPECT_EQ(std::memcmp(&disp, &own, sizeof disp), 0) << "the player's record comes from the ghost";
    SInfoCarEffect const cleared;
    EXPECT_EQ(std::memcmp(&effect, &cleared, sizeof effect), 0) << "and the effect record is cleared";

    // The next race starts with empty slots.
    CSeq::End();
    EXPECT_EQ(CSeq::pGhostAry[0], nullptr);
    ASSERT_EQ(CSeq::Init(Config(enGameMode_TimeAttack)).bError, 0);
    ASSERT_TRUE(CSeq::GetInfoMyCarDisp(&disp, nullptr));
    CSeq::pMachine->GetInfoCarDisp(&own);
    EXPECT_EQ(disp.mBody.m, own.mBody.m) << "the player's own car again";
}

TEST_F(SeqWithTrails, TrailsOfTheRightCourseRaceAndOthersLeaveTheirSlotToACpuRival) {
    SConfigPlay config = Config(enGameMode_Single, 4);
    config.Sampling.sFileAry[0] = dir->file("chicago.bin");
    config.Sampling.sFileAry[1] = dir->file("sanfrancisco.bin");
    config.Sampling.sFileAry[2] = dir->file("missing.bin");
    // Slot 3 has no trail at all.
    SSeqInitStatus const status = CSeq::Init(config);
    // bError comes from the trails that could not be used: a slot without a file name raises just
    // bWarning, as the full grid below shows. A trail of another course is reported apart from a
    // failed load, and both leave the slot to a CPU car.
    EXPECT_EQ(status.bError, 1);
    EXPECT_EQ(status.bWarning, 1);
    uint8_t const loadFailed[7] = {0, 0, 1, 0, 0, 0, 0};
    uint8_t const mismatch[7] = {0, 1, 0, 0, 0, 0, 0};
    uint8_t const cpu[7] = {0, 1, 1, 1, 0, 0, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(status.bLoadFailed[i], loadFailed[i]) << i;
        EXPECT_EQ(status.bCourseMismatch[i], mismatch[i]) << i;
        EXPECT_EQ(status.bIsCpu[i], cpu[i]) << i;
    }
    EXPECT_NE(CSeq::pTargetAry[0], nullptr);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(CSeq::pTargetAry[i], nullptr) << i;

    // The replayed target drives off with the start.
    float const start = CSeq::pTargetAry[0]->GetOdo();
    Steps(60 * 12);
    EXPECT_GT(CSeq::pTargetAry[0]->GetOdo(), start + 20000.0f);
}

TEST_F(SeqWithTrails, QueriesAnswerForEveryCarTheRaceHoldsAndNoOther) {
    SConfigPlay config = Config(enGameMode_Single, 3);
    config.Sampling.sFileAry[0] = dir->file("chicago.bin");
    config.Sampling.sFileAry[2] = dir->file("chicago.bin");
    ASSERT_EQ(CSeq::Init(config).bError, 0);
    Steps(3);
    // Vehicle ids: 0 the player, 4 and 6 the two trails, 5 the CPU rival of the slot without one.
    auto held = [](int vid) { return vid == 0 || (vid >= 4 && vid <= 6); };
    // The range runs past both ends of the vehicle ids, which have to be refused before they are
    // used as an index.
    for (int vid = -2; vid <= 12; ++vid) {
        bool const opponent = vid != 0 && held(vid);
        SInfoCarDisp disp;
        SInfoCarEffect effect;
        // The player is held but is not a rival, so id 0 is refused here and yet answers the hit
        // query below.
        EXPECT_EQ(CSeq::GetInfoRivalCarDisp(vid, &disp, &effect), opponent) << vid;
        if (opponent) {
            EXPECT_EQ(disp.bVisible, 1) << vid;
        }
        SInfoCarHit hit;
        EXPECT_EQ(CSeq::GetInfoCarHit(vid, &hit), held(vid)) << vid;
        if (held(vid)) {
            EXPECT_GE(hit.nOutline, 3) << vid;
        }
    }
    S2DInfoPlay play;
    ASSERT_TRUE(CSeq::Get2DInfoPlay(&play));
    S2DInfoRival rival;
    ASSERT_TRUE(CSeq::Get2DInfoRival(&rival));
    for (int vid = 0; vid < 11; ++vid) {
        EXPECT_EQ(play.bValid[vid], held(vid) ? 1 : 0) << vid;
        EXPECT_EQ(rival.bValid[vid], held(vid) ? 1 : 0) << vid;
        if (held(vid)) {
            // Distances are in metres and odometers in mm, hence the factor 0.001. The tolerance
            // of 30 m takes in the spread of the grid, since the cars need not stand exactly at
            // fStartOdo.
            EXPECT_NEAR(play.fDistance[vid], (CSeq::fGoalOdo - CSeq::fStartOdo) * 0.001f, 30.0f) << vid;
        } else {
            EXPECT_EQ(play.fDistance[vid], std::numeric_limits<float>::max()) << vid;
        }
    }
    EXPECT_FALSE(CSeq::Get2DInfoRival(nullptr));
}

vx::CSeqCar* Opponent(int index) {
    // A slot holds either a trail car or a CPU car, so the first one found is the right one. The
    // pointer is borrowed from the race, must not be kept past CSeq::End and is null for an empty
    // slot.
    if (CSeq::pTargetAry[index] != nullptr) return CSeq::pTargetAry[index].get();
    return CSeq::pRivalCarAry[index].get();
}

// A full grid: three target cars on the Chicago trail and four CPU rivals behind the player.
TEST_F(SeqWithTrails, TargetsAndCpuRivalsDriveOffWithTheStartAndAreDrawnAndSentWhereTheyAre) {
    SConfigPlay config = Config(enGameMode_Single, 7);
    for (int slot : {0, 2, 4}) config.Sampling.sFileAry[slot] = dir->file("chicago.bin");
    SSeqInitStatus const status = CSeq::Init(config);
    ASSERT_EQ(status.bError, 0);
    EXPECT_EQ(status.bWarning, 1);
    for (int i = 0; i < 7; ++i) {
        bool const trail = i == 0 || i == 2 || i == 4;
        EXPECT_EQ(status.bIsCpu[i], trail ? 0 : 1) << i;
        EXPECT_EQ(CSeq::pTargetAry[i] != nullptr, trail) << i;
        EXPECT_EQ(CSeq::pRivalCarAry[i] != nullptr, !trail) << i;
    }
    float startOdo[7];
    for (int i = 0; i < 7; ++i) startOdo[i] = Opponent(i)->GetOdo();

    // Through the count-down everybody holds the grid.
    Steps(60 * 3);
    // 3 s are still inside the count-down; the 15 s that follow take the race to 18 s, time enough
    // to leave the grid and cover 50 m.
    ASSERT_EQ(CState::eState, vx::EPlayState_CountDown);
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(Opponent(i)->GetOdo(), startOdo[i], 500.0f) << i;

    Steps(60 * 15, Pedal(1.0f));
    ASSERT_EQ(CState::eState, vx::EPlayState_Run);
    for (int i = 0; i < 7; ++i) {
        vx::CSeqCar const& car = *Opponent(i);
        EXPECT_GT(car.GetOdo(), startOdo[i] + 50000.0f) << i;
        int const vid = vx::CIdExc::nVIdTargetAry[i];
        SInfoCarDisp disp;
        ASSERT_TRUE(CSeq::GetInfoRivalCarDisp(vid, &disp, nullptr)) << i;
        SInfoCarDisp own;
        car.GetInfoCarDisp(&own);
        EXPECT_EQ(disp.mBody, own.mBody) << i;
        S2DInfoPlay play;
        ASSERT_TRUE(CSeq::Get2DInfoPlay(&play));
        EXPECT_NEAR(play.fDistance[vid], (CSeq::fGoalOdo - car.GetOdo()) * 0.001f, 1.0f) << i;
        // What the linked cabinets are sent of this car.
        vx::SLxPacketRival record;
        // Preset to a place no car reaches, so a GetLxPacket that reports success without writing
        // the odometer is noticed.
        record.fOdo = -1.0f;
        ASSERT_TRUE(car.GetLxPacket(&record)) << i;
        EXPECT_NEAR(record.fOdo, car.GetOdo(), 1.0f) << i;
        EXPECT_EQ(record.Flags2.nWord, 0) << i;
    }
}

TEST_F(SeqWithTrails, TheTrailNamesAreTheRacesOwnCopies) {
    std::string const own = dir->file("own.bin");
    std::filesystem::remove(own);
    {
        // The configuration lives on the heap, has its file name changed after Init and is freed
        // before the race steps on. A race that kept a pointer to it would save under the wrong
        // name or read freed memory. Entry 7 names the file for the player's own run, which End
        // saves.
        auto config = std::make_unique<SConfigPlay>(Config(enGameMode_Single, 1));
        config->Sampling.sFileAry[0] = dir->file("chicago.bin");
        config->Sampling.sFileAry[7] = own;
        ASSERT_EQ(CSeq::Init(*config).bError, 0);
        config->Sampling.sFileAry[7] = dir->file("elsewhere.bin");
    }  // the caller's configuration is gone
    ASSERT_NE(CSeq::pSampler, nullptr);
    Steps(60);
    EXPECT_EQ(CSeq::End().bTargetSave, 0);
    EXPECT_TRUE(std::filesystem::exists(own));
    EXPECT_FALSE(std::filesystem::exists(dir->file("elsewhere.bin")));
}

// The player's trail holds the race to its goal at every step rate: the recorder, sized in seconds
// at the race's own (clamped) step rate and taking a sample every third step, has room for the
// count-down, the rest time and the roll-out after the time is up, the latest the goal is crossed.
TEST_F(Seq, AtEveryStepRateTheTrailHasRoomForTheRaceToItsLatestGoal) {
    // configured is the rate asked for and stepped the one the race runs at. They differ where the
    // range of 20 to 200 cuts in: 10 becomes 20 and 240 becomes 200.
    struct Case {
        enGameCourseId course;
        float configured;
        float stepped;
    } const cases[] = {
        {enGameCourseId_Chicago, 30.0f, 30.0f},   {enGameCourseId_London, 30.0f, 30.0f},
        {enGameCourseId_London, 20.0f, 20.0f},    {enGameCourseId_London, 55.0f, 55.0f},
        {enGameCourseId_NewYork, 60.0f, 60.0f},   {enGameCourseId_London, 200.0f, 200.0f},
        {enGameCourseId_London, 10.0f, 20.0f},    {enGameCourseId_London, 240.0f, 200.0f},
    };
    TempDir dir;
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.configured) + " frames a second on course " + std::to_string(c.course));
        SConfigPlay config = Config(enGameMode_Single);
        config.RaceField.eCourse = c.course;
        config.fFrameRate = c.configured;
        config.Sampling.sFileAry[SConfigSampling::OWN_RECORDING] = dir.file("own.bin");
        // The status is not checked here, because the clamped rates report an error although the
        // race is built.
        CSeq::Init(config);
        ASSERT_TRUE(CSeq::bIsInitialized);
        ASSERT_NE(CSeq::pSampler, nullptr);
        vx::CSampler const& sampler = *CSeq::pSampler;
        EXPECT_FLOAT_EQ(sampler.fSampleSec, 3.0f / c.stepped);
        EXPECT_FLOAT_EQ(sampler.fSampleSec, 3.0f * vx::CElapse::fdT);
        float const latestGoal = CState::COUNT_DOWN + CSeq::pTimeKeeper->GetCheckPointTime(0) + CState::SLOW_DOWN_TIME;
        // steps is rounded up and includes the one at time 0. With steps 0, 3, 6 and so on stored,
        // n steps need n / 3 samples rounded up, which is (n + 2) / 3: 10 steps store 0, 3, 6 and
        // 9, and 12 / 3 = 4.
        int const steps = static_cast<int>(std::ceil(latestGoal * c.stepped)) + 1;
        EXPECT_GE(sampler.nSampleMax, (steps + 2) / 3) << "the race to its latest goal takes " << steps << " steps";
        CSeq::End();
    }
}

TEST_F(Seq, ATrailThatCannotBeSavedIsReportedAtTheEnd) {
    SConfigPlay config = Config(enGameMode_TimeAttack);
    config.Sampling.sFileAry[7] = "/nonexistent-directory/own.bin";
    // Init succeeds and reports nothing about the path; the failure shows when End writes the
    // file.
    ASSERT_EQ(CSeq::Init(config).bError, 0);
    Steps(10);
    testing::internal::CaptureStderr();
    SSeqEndStatus const end = CSeq::End();
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(end.bTargetSave, 1);
    EXPECT_EQ(end.bError, 1);
    EXPECT_NE(log.find("the player's trail was not saved: /nonexistent-directory/own.bin"), std::string::npos) << log;
}

// A race link whose cabinets answer the handshake after a given number of steps (never for -1).
class FakeLink : public vx::CSeqLink {
public:
    // Static because the race builds the link itself and drops it when it gives up, after which
    // counts kept in the instance could no longer be read.
    static int answerAfter;
    static int waitingSends;
    static int fullSends;
    static int ended;

    // m_steps counts the DriveAck calls. With answerAfter at 30 the first 30 checks fail and the
    // next one passes, as long as the race checks before it drives the handshake; 0 answers at
    // once.
    bool CheckAck() override { return answerAfter >= 0 && m_steps >= answerAfter; }
    void ReqRecv() override {}
    void DriveAck() override { ++m_steps; }
    void Compensate() override {}
    void Send(vx::CMachine const&, vx::CSeqCar const* const*, int, int32_t, bool fullStep) override {
        ++(fullStep ? fullSends : waitingSends);
    }
    void End() override { ++ended; }

    static std::unique_ptr<vx::CSeqLink> Make(vx::SSeqLinkArgs const& args) {
        if (args.nLinked == 0) return nullptr;
        return std::make_unique<FakeLink>();
    }

private:
    int m_steps = 0;
};

int FakeLink::answerAfter = -1;
int FakeLink::waitingSends = 0;
int FakeLink::fullSends = 0;
int FakeLink::ended = 0;

// A linked cabinet's car whose record has not arrived.
class SilentLinkedCar : public vx::CSeqCar {
public:
    void PreDrive() override {}
    // A place no result should show: while IsValid is false the race has to count the car at
    // odometer 0, and a distance based on 123456 would reveal that it did not.
    float GetOdo() const override { return 123456.0f; }
    bool IsValid() const override { return false; }
    // The empty queries leave the caller's record as it was; the race is expected to ask IsValid
    // first and answer false itself.
    void GetInfoCarDisp(SInfoCarDisp*) const override {}
    void GetInfoCarEffect(SInfoCarEffect*) const override {}
    void GetInfoCarHit(SInfoCarHit*) const override {}
    static std::unique_ptr<vx::CSeqCar> Make(vx::SSeqCarArgs const&) { return std::make_unique<SilentLinkedCar>(); }
};

SConfigPlay Battle() {
    SConfigPlay config = Config(enGameMode_Battle);
    config.Friend.bPresent[1] = 1;
    config.Friend.nFriendNum = 1;
    config.Friend.CarType[1] = Car(enGameCarId_NissanZ34);
    return config;
}

class SeqLinked : public Seq {
protected:
    void SetUp() override {
        // The base comes first, since it installs the build's makers, two of which are then
        // replaced. The counters are static and are cleared here; answerAfter is not, so each test
        // has to set it before Init.
        Seq::SetUp();
        vx::SSeqMakers makers = vx::GetSeqMakers_Build();
        makers.pMakeLink = &FakeLink::Make;
        makers.pMakeLxRival = &SilentLinkedCar::Make;
        CSeq::SetMakers(makers);
        FakeLink::waitingSends = FakeLink::fullSends = FakeLink::ended = 0;
    }
};

TEST_F(SeqLinked, TheRaceStaysFrozenUntilTheLinkedCabinetAnswers) {
    FakeLink::answerAfter = 30;
    ASSERT_EQ(CSeq::Init(Battle()).bError, 0);
    vx::CMachine const& car = *CSeq::pMachine;
    float const odo = car.slit.fOdo;
    float const countDown = CState::fTDec_CountDown;
    // While waiting, fSec runs on, 30 steps or 0.5 s, but the car and the count-down stand still.
    // Each waiting step still sends, marked as not a full step. The 31st Exec finds the answer and
    // is the first full step.
    for (int i = 0; i < 30; ++i) {
        SSeqExecStatus const status = CSeq::Exec(Pedal(1.0f));
        EXPECT_EQ(status.bLinkWaiting, 1) << i;
        EXPECT_EQ(status.bWarning, 1) << i;
        EXPECT_EQ(status.bError, 0) << i;
    }
    EXPECT_FLOAT_EQ(CSeq::fSec, 30.0f / 60.0f);
    EXPECT_EQ(car.slit.fOdo, odo);
    EXPECT_EQ(CState::fTDec_CountDown, countDown);
    EXPECT_EQ(FakeLink::waitingSends, 30);
    EXPECT_EQ(FakeLink::fullSends, 0);

    EXPECT_EQ(CSeq::Exec(Pedal(1.0f)).bLinkWaiting, 0);
    EXPECT_LT(CState::fTDec_CountDown, countDown);
    EXPECT_EQ(FakeLink::fullSends, 1);
}

TEST_F(SeqLinked, ACabinetThatNeverAnswersEndsTheRaceWithTheNetworkErrorExit) {
    FakeLink::answerAfter = -1;
    ASSERT_EQ(CSeq::Init(Battle()).bError, 0);
    int const waiting = static_cast<int>(CSeq::LINK_ACK_TIMEOUT * 60.0f);
    // One step short of the time-out the race must still wait. The loop after it allows up to ten
    // more steps, since a summed float time need not reach the limit on the exact step.
    for (int i = 0; i < waiting - 1; ++i) ASSERT_EQ(CSeq::Exec(clGameInput()).bLinkWaiting, 1) << i;
    EXPECT_EQ(CState::GetExitSeqId(), SEQ_ID_NONE);
    int steps = 0;
    while (CSeq::Exec(clGameInput()).bLinkWaiting != 0 && steps < 10) ++steps;
    EXPECT_LT(steps, 10);
    EXPECT_EQ(CState::eState, vx::EPlayState_TimeUp);
    // The time-out ends the link once, drops it, puts the state to TimeUp and sets the exit that
    // the caller reads; Exec keeps working without a link.
    EXPECT_EQ(CState::GetExitSeqId(), SEQ_ID_BATTLE_ABORTED);
    EXPECT_EQ(FakeLink::ended, 1);
    EXPECT_EQ(CSeq::pLink, nullptr);
    // The race goes on held in its final state.
    Steps(10);
    EXPECT_EQ(CState::eState, vx::EPlayState_TimeUp);
}

TEST_F(SeqLinked, ALinkedCarWithoutItsRecordIsNotDrawnButCountsAtTheStart) {
    FakeLink::answerAfter = 0;
    ASSERT_EQ(CSeq::Init(Battle()).bError, 0);
    Steps(2);
    int const vid = vx::CIdExc::nVIdLxRivalAry[0];
    ASSERT_EQ(vid, 1);
    SInfoCarDisp disp;
    SInfoCarHit hit;
    EXPECT_FALSE(CSeq::GetInfoRivalCarDisp(vid, &disp, nullptr));
    EXPECT_FALSE(CSeq::GetInfoCarHit(vid, &hit));
    S2DInfoPlay play;
    ASSERT_TRUE(CSeq::Get2DInfoPlay(&play));
    EXPECT_EQ(play.bValid[vid], 1);
    // The car counts as valid although it is not drawn. At odometer 0 its distance is the whole
    // goal odometer in metres, and its gap below is the player's own odometer.
    EXPECT_FLOAT_EQ(play.fDistance[vid], CSeq::fGoalOdo * 0.001f);
    S2DInfoRival rival;
    ASSERT_TRUE(CSeq::Get2DInfoRival(&rival));
    EXPECT_EQ(rival.bValid[vid], 1);
    EXPECT_NEAR(rival.fGap[vid], CSeq::pMachine->slit.fOdo * 0.001f, 0.01f);
}

}  // namespace
