// The single race with the race engine's output scripted behind the play state's engine calls: the
// game-over timer after time-up, the finish camera's length, fade and finish sound at 60 and 30
// frames per second, the ready display and the start, the finish camera's view, the photo
// condition, a race killed in the middle (run as a fiber), after which the next race starts, and a
// race at 30 frames a second whose trail is whole when the pages after it open and is then saved.
#include "seq/clSeqRaceSingleThread.h"
#include "seq/clSeqNitroInfoToPinRegisterThread.h"
#include "seq/clSeqUseFotaviLicense.h"

#include "Zevi/vxCSampler.h"
#include "Zevi/vxCSeq.h"
#include "audio/SNDRecord.h"
#include "common/clImageResourceManager.h"
#include "data/sprite/sprite_data.h"
#include "common/MathUtil.h"
#include "common/clGroundColl.h"
#include "effects/clShadowManager.h"
#include "game/clGameInput.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "network/clNet.h"
#include "seq/clProductCamera.h"
#include "seq/clSeqContinueThread.h"
#include "seq/continue/GhostSaveFixture.h"
#include "seq/util/clRaceScene.h"
#include "support/RecordingCommandRunner.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clCameraDeviceManager.h"
#include "system/stFiberSlot.h"
#include "testmode/clTestMode.h"
#include "toolkit/CameraPathWriter.h"

#include "seq/RaceThreadFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using nsRaceThreadTest::ExpectTheOneStoredTrail;
using nsRaceThreadTest::ExpectTheRecordedTrail;
using nsRaceThreadTest::clScript;

class RaceSingleTest : public nsRaceThreadTest::RaceThreadFixture {};

TEST_F(RaceSingleTest, PathLengthIsIntegerExactAtItsBoundaries) {
    struct stCase {
        int count, rate, length, fade, end;
    };
    for (stCase const& c : {stCase{600, 60, 598, 518, 578}, stCase{600, 30, 298, 258, 288}, stCase{1, 60, -1, -81, -21},
                            stCase{0, 60, 0, -80, -20}, stCase{59, 60, 57, -23, 37}, stCase{750, 50, 623, 557, 607},
                            stCase{3, 60, 1, -79, -19}}) {
        int const length = clSeqRaceSingleThread::PathLength(c.count, c.rate);
        EXPECT_EQ(length, c.length) << c.count << " at " << c.rate;
        EXPECT_EQ(clSeqRaceSingleThread::FadeFrame(length, c.rate), c.fade) << c.count << " at " << c.rate;
        EXPECT_EQ(clSeqRaceSingleThread::UsableEnd(length, c.rate), c.end) << c.count << " at " << c.rate;
    }
}

TEST_F(RaceSingleTest, TimeUpHoldsOneFrameAndEndsOnThe157thDecrease) {
    constexpr int TIME_UP = 40;
    m_script.state = [](int frame) {
        return frame < 10 ? vx::EPlayState_CountDown : frame < TIME_UP ? vx::EPlayState_Run : vx::EPlayState_TimeUp;
    };
    m_script.resultFrom = 1000;
    clSeqRaceSingleThread race;
    race.Start();
    std::vector<float> timer;
    int end = -1;
    for (int frame = 0; frame < 400 && end < 0; ++frame) {
        if (race.Frame()) end = frame;
        timer.push_back(race.GetGameOverTime());
    }
    ASSERT_EQ(end, TIME_UP + 158) << "158 frames after the time-up frame";
    EXPECT_EQ(timer[TIME_UP - 1], -1.0f);
    EXPECT_EQ(timer[TIME_UP], 2.5f) << "set on the time-up frame";
    EXPECT_EQ(timer[TIME_UP + 1], 2.5f) << "held on the next";
    EXPECT_FLOAT_EQ(timer[TIME_UP + 2], 2.484f);
    EXPECT_GT(timer[end - 1], 0.0f);
    EXPECT_LE(timer[end], 0.0f);
    EXPECT_TRUE(clGame::getInstance()->m_time_up);
    EXPECT_FALSE(clGame::getInstance()->m_finish);
    EXPECT_FALSE(race.IsFinished());
    EXPECT_EQ(Steps("SetFinishRanking"), 0) << "no finishing position without a result";
    EXPECT_TRUE(PlayedAt(clSeqRaceSingleThread::ONESHOT_FINISH).empty());
}

TEST_F(RaceSingleTest, TimeUpShowsTheFinishingPositionWhenTheResultArrivesDuringTheDelay) {
    m_script.state = [](int frame) { return frame < 5 ? vx::EPlayState_Run : vx::EPlayState_TimeUp; };
    m_script.resultFrom = 30;
    clSeqRaceSingleThread race;
    race.Start();
    for (int frame = 0; frame < 30; ++frame) ASSERT_FALSE(race.Frame());
    EXPECT_EQ(Steps("SetFinishRanking"), 0) << "no result yet";
    ASSERT_FALSE(race.Frame());
    EXPECT_EQ(Steps("SetFinishRanking"), 1) << "on the frame the result arrives";
    ASSERT_FALSE(race.Frame());
    EXPECT_EQ(Steps("SetFinishRanking"), 1) << "once";
}

// The menu car buffers that the dress-up award, built with a PIN player's race, draws its cars
// into; nothing without a PIN.
class clAwardBuffers {
public:
    explicit clAwardBuffers(bool pin) {
        if (pin) m_buffers = std::make_unique<clFrameBufferObjectManager>();
    }
    ~clAwardBuffers() {
        m_buffers.reset();
        clFrameBufferObjectManager::sm_instance = nullptr;
    }
    clAwardBuffers(clAwardBuffers const&) = delete;
    clAwardBuffers& operator=(clAwardBuffers const&) = delete;

private:
    std::unique_ptr<clFrameBufferObjectManager> m_buffers;
};

// The finish camera at the goal: a path of N records at a frame rate, the finish sound's lead
// (frames at 60 per second in the sheet) and whether the player plays with a PIN.
struct stGoalCase {
    char const* name;
    int records;
    int rate;
    char const* sound;  // the sheet's cells after "Race,"; null: no sheet
    bool pin;
    int cameraEnd;      // camera frame when the loop is left
    int fadeAt;         // camera frame of the fade to black
    int soundAt;        // camera frame of the finish sound; -1 none
};

class RaceSingleGoalTest : public RaceSingleTest, public ::testing::WithParamInterface<stGoalCase> {};

TEST_P(RaceSingleGoalTest, TheFinishCameraRunsItsPathThenTheLoopEnds) {
    stGoalCase const& c = GetParam();
    clAppSystem::getInstance()->setFrameRate(c.rate);
    WritePaths(c.records);
    if (c.sound != nullptr) WriteFinishSound(c.sound);
    clGame::getInstance()->m_use_pin = c.pin;
    clAwardBuffers const buffers(c.pin);
    constexpr int GOAL = 20;
    m_script.state = [](int frame) { return frame < GOAL ? vx::EPlayState_Run : vx::EPlayState_Goal; };
    clSeqRaceSingleThread race;
    int const end = RunToEnd(race, 2000);
    ASSERT_GT(end, 0) << c.name;
    EXPECT_EQ(race.GetCameraFrame(), c.cameraEnd) << c.name;
    EXPECT_EQ(end - GOAL, c.cameraEnd) << c.name << ": one camera frame per frame from the goal frame on";
    EXPECT_EQ(race.GetFadeStartedAt(), c.fadeAt) << c.name;
    std::vector<int> const played = PlayedAt(clSeqRaceSingleThread::ONESHOT_FINISH);
    if (c.soundAt < 0) {
        EXPECT_TRUE(played.empty()) << c.name;
    } else {
        ASSERT_EQ(played.size(), 1u) << c.name << ": once";
        EXPECT_EQ(played[0] - GOAL, c.soundAt) << c.name;
    }
    EXPECT_TRUE(race.IsFinished());
    EXPECT_TRUE(clGame::getInstance()->m_finish);
    EXPECT_EQ(Steps("SetFinishRanking"), 1) << "the finishing position once the result is there";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RaceSingleGoalTest,
    ::testing::Values(
        // N records at 60: the camera shows 0 .. N-22, leaves at N-21, fades at N-82; lead 12
        // plays at E - 12 + 1 = N - 33.
        stGoalCase{"600 at 60, lead 12", 600, 60, "0.8,3,12", false, 579, 518, 567},
        stGoalCase{"300 at 60, lead 1", 300, 60, "1.0,0,1", false, 279, 218, 278},
        stGoalCase{"lead 0 never plays", 600, 60, "1.0,0,0", false, 579, 518, -1},
        stGoalCase{"no sheet: lead 0", 600, 60, nullptr, false, 579, 518, -1},
        stGoalCase{"a PIN player hears none", 600, 60, "0.8,3,12", true, 579, 518, -1},
        // At 30: L = 298, E = 288, fade at 258; lead 12 x 2 = 24 is held at 20: 269.
        stGoalCase{"600 at 30, lead held at 20", 600, 30, "0.8,3,12", false, 289, 258, 269}),
    [](::testing::TestParamInfo<stGoalCase> const& info) { return "case" + std::to_string(info.index); });

TEST_F(RaceSingleTest, TheFinishSoundHasTheSheetsVolumeAndPitch) {
    WriteFinishSound("0.75,-120,30");
    clSeqRaceSingleThread race;
    EXPECT_FLOAT_EQ(race.GetSeVolume(), 0.75f);
    EXPECT_EQ(race.GetSePitch(), -120);
    EXPECT_EQ(race.GetSeLead(), 20) << "held at 20 frames";
    m_script.state = [](int frame) { return frame < 3 ? vx::EPlayState_Run : vx::EPlayState_Goal; };
    RunToEnd(race, 2000);
    for (auto const& call : m_sound.calls()) {
        if (call.kind != nsAudio::SNDRecord::ONESHOT_PLAY || call.id != clSeqRaceSingleThread::ONESHOT_FINISH) continue;
        EXPECT_FLOAT_EQ(call.volume, 0.75f);
        EXPECT_EQ(call.pitch, -120);
    }
}

TEST_F(RaceSingleTest, GoalWaitKeepsTheCarCameraUntilGoalStartsTheFinishCamera) {
    m_script.state = [](int frame) {
        return frame < 5 ? vx::EPlayState_Run : frame < 50 ? vx::EPlayState_GoalWait : vx::EPlayState_Goal;
    };
    clSeqRaceSingleThread race;
    race.Start();
    for (int frame = 0; frame < 50; ++frame) ASSERT_FALSE(race.Frame());
    EXPECT_TRUE(race.IsFinished());
    EXPECT_EQ(race.GetCameraFrame(), 0) << "GoalWait: the view is not touched";
    ASSERT_FALSE(race.Frame());
    EXPECT_EQ(race.GetCameraFrame(), 1);
}

TEST_F(RaceSingleTest, TheFinishCameraLooksFromTheRecordsEyeThroughTheCarsMatrixWithARolledUp) {
    WritePaths(300);
    // The own car turned a quarter round the vertical axis and standing at (100, 2, -50): columns
    // of an OpenGL matrix.
    SInfoCarDisp own;
    own.bVisible = 1;
    own.mBody = clMatrix44f::Identity();
    own.mBody[0] = 0.0f;
    own.mBody[2] = -1.0f;
    own.mBody[8] = 1.0f;
    own.mBody[10] = 0.0f;
    own.mBody[12] = 100.0f;
    own.mBody[13] = 2.0f;
    own.mBody[14] = -50.0f;
    clGame::getInstance()->m_car_param.SetSInfoCarDisp(enGameEntry_First, own);
    m_script.state = [](int) { return vx::EPlayState_Goal; };
    clSeqRaceSingleThread race;
    race.Start();
    constexpr int SHOWN = 120;
    for (int frame = 0; frame < SHOWN; ++frame) ASSERT_FALSE(race.Frame());
    clProductCamera::stCamData const r = race.GetFinishCamera().GetKey(SHOWN - 1);
    ASSERT_NE(r.roll, 0.0f) << "the sample path rolls here";
    // Eye (x, y, z) of the car's frame: x' = z + 100, y' = y + 2, z' = -x - 50.
    float const a = r.roll * 3.14159265f / 180.0f;
    clMatrix44f expected = clMatrix44f::Identity();
    CreateLookAtMatrix(&expected, r.eye[2] + 100.0f, r.eye[1] + 2.0f, -r.eye[0] - 50.0f, r.target[2] + 100.0f,
                       r.target[1] + 2.0f, -r.target[0] - 50.0f, std::sin(a), std::cos(a), std::sin(a));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(race.GetLookAt()[i], expected[i], 1e-4f) << i;
    EXPECT_EQ(race.GetCameraFrame(), SHOWN);
}

TEST_F(RaceSingleTest, TheReadyDisplayStartsOnceAtEightSecondsAndTheStartSwitchesSounds) {
    // The scripted count-down shows 9.0 - 0.1 x frame s left: 8.083333 is reached at frame 10.
    m_script.state = [](int frame) { return frame < 30 ? vx::EPlayState_CountDown : vx::EPlayState_Run; };
    clSeqRaceSingleThread race;
    race.Start();
    int readyAt = -1;
    std::vector<int> startLines;  // the frames that wrote the start's line
    for (int frame = 0; frame < 60; ++frame) {
        m_sound.setStamp(frame);
        testing::internal::CaptureStdout();
        bool const left = race.Frame();
        if (testing::internal::GetCapturedStdout().find(clSeqRaceSingleThread::START_LINE) != std::string::npos) {
            startLines.push_back(frame);
        }
        ASSERT_FALSE(left);
        if (readyAt < 0 && Steps("StartReady") > 0) readyAt = frame;
    }
    EXPECT_EQ(readyAt, 10);
    EXPECT_EQ(startLines, std::vector<int>{30}) << "the start's line once, on the CountDown-to-Run frame";
    EXPECT_EQ(Steps("StartReady"), 1);
    EXPECT_EQ(Steps("StartRace"), 1);
    std::vector<int> const countDown = PlayedAt(clSeqRaceSingleThread::ONESHOT_COUNT_DOWN);
    ASSERT_EQ(countDown.size(), 1u);
    std::vector<int> const start = PlayedAt(clSeqRaceSingleThread::ONESHOT_START);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0], 30) << "on the CountDown-to-Run frame";
    bool stopped = false;
    for (auto const& call : m_sound.calls()) {
        if (call.kind == nsAudio::SNDRecord::ONESHOT_STOP && call.id == clSeqRaceSingleThread::ONESHOT_COUNT_DOWN) {
            stopped = call.stamp == 30;
        }
    }
    EXPECT_TRUE(stopped) << "one-shot 32 stopped at the start";
}

TEST_F(RaceSingleTest, ThePhotoConsentRunsAsTheCameraAndThePlayerAllow) {
    clConfig* const config = clConfig::getInstance();
    clTestMode* const testMode = new clTestMode();
    struct stCase {
        char const* name;
        bool useCamera;
        bool automatic;
        bool manualOn;
        bool pinWithPhoto;
        bool runs;
    };
    for (stCase const& c : {stCase{"no camera in use", false, false, false, false, true},
                            stCase{"AUTO without an error", true, true, false, false, true},
                            stCase{"MANUAL switched on", true, false, true, false, true},
                            stCase{"MANUAL off, no PIN", true, false, false, false, false},
                            stCase{"MANUAL off, PIN player with an earlier photo", true, false, false, true, true}}) {
        clGame& game = *clGame::getInstance();
        game.m_photo_consent = true;
        config->USE_CAMERA_DEVICE = c.useCamera;
        testMode->m_camera_flag = c.automatic;
        testMode->m_camera_manual_flag = c.manualOn;
        game.m_use_pin = c.pinWithPhoto;
        game.m_pin_loaded = c.pinWithPhoto;
        game.m_pin_data.m_photo.m_make = c.pinWithPhoto;
        EXPECT_EQ(clSeqRaceSingleThread::PhotoConsentRuns(), c.runs) << c.name;
        EXPECT_EQ(game.m_photo_consent, c.runs) << c.name << ": the consent flag is cleared when skipped";
    }
    clTestMode::destroyInstance();
}

// The race in its fiber slot, as the play cycle runs it, killed by the frame loop's error path.
TEST_F(RaceSingleTest, KilledMidRaceTheEngineEndsAndTheNextRaceStartsCleanly) {
    clApplication* const application = clApplication::getInstance();
    for (int round = 0; round < 2; ++round) {
        m_script.frame = 0;
        m_script.state = [](int frame) { return frame < 3 ? vx::EPlayState_CountDown : vx::EPlayState_Run; };
        clFiber* const race = CreateSeqRaceSingle();
        ASSERT_NE(race, nullptr) << round;
        race->Suspend();
        EXPECT_EQ(clGame::getInstance()->m_init_status.bError, 0) << "the engine starts in round " << round;
        EXPECT_TRUE(vx::CSeq::bIsInitialized);
        ASSERT_NE(clShadowManager::getInstance(), nullptr);
        clShadowManager::getInstance()->CreateShadow("car");
        ASSERT_NE(clGroundColl::getGround(0), nullptr) << "the course's ground layers are installed";
        race->Resume();
        for (int frame = 0; frame < 5; ++frame) application->m_fibers.Run();
        EXPECT_EQ(clGame::getInstance()->m_scene, clSeqRaceSingleThread::JOIN_RACE);
        EXPECT_GE(m_script.frame, 3) << "the race ran frames";
        application->m_fibers.KillAll();
        for (int pass = 0; pass < 4 && application->m_fibers.GetMember() != 0; ++pass) application->m_fibers.Run();
        EXPECT_EQ(application->m_fibers.GetMember(), 0) << "the race and its after-race screens are reaped";
        EXPECT_FALSE(vx::CSeq::bIsInitialized) << "the engine ended";
        EXPECT_FALSE(clGame::getInstance()->m_race_running);
        EXPECT_EQ(clGame::getInstance()->m_scene, clSeqRaceSingleThread::JOIN_RACE_END);
        if (clShadowManager::getInstance() != nullptr) {
            EXPECT_EQ(clShadowManager::getInstance()->GetShadowCount(), 0);
        }
        EXPECT_EQ(clGroundColl::getGround(0), nullptr) << "ground layers released";
    }
}

// A whole race in its slot: the loop left at time-up, the end of the race with its "[RACE]" line
// and the engine ended, then the award screen of the player (nitro information without PIN, the
// dress-up award with one) starts; the race waits for it.
TEST_F(RaceSingleTest, ARaceInItsSlotEndsThenRunsItsAwardScreen) {
    struct stCase {
        bool pin;
        std::string award;
    };
    for (stCase const& c : {stCase{false, std::string("[SEQ] ") + clSeqNitroInfoToPinRegisterThread::NAME + "\n"},
                            stCase{true, "[SEQ] dress up parts\n"}}) {
        clGame::getInstance()->m_use_pin = c.pin;
        clAwardBuffers const buffers(c.pin);
        m_script.frame = 0;
        m_script.resultFrom = 100000;
        m_script.state = [](int frame) { return frame < 3 ? vx::EPlayState_Run : vx::EPlayState_TimeUp; };
        clApplication* const application = clApplication::getInstance();
        testing::internal::CaptureStdout();
        clFiber* const race = CreateSeqRaceSingle();
        ASSERT_NE(race, nullptr);
        race->Suspend();
        race->Resume();
        for (int frame = 0; frame < 200; ++frame) application->m_fibers.Run();
        std::string const out = testing::internal::GetCapturedStdout();
        std::size_t const line = out.find("[RACE] end TimeUp, no result, order:");
        std::size_t const award = out.find(c.award);
        ASSERT_NE(line, std::string::npos) << out;
        ASSERT_NE(award, std::string::npos) << out;
        EXPECT_LT(line, award) << out;
        EXPECT_FALSE(race->IsKilled()) << "the race waits for its award screen";
        EXPECT_FALSE(vx::CSeq::bIsInitialized) << "the engine ended with the race";
        EXPECT_EQ(clGame::getInstance()->m_scene != clSeqRaceSingleThread::JOIN_RACE, true);
        for (int pass = 0; pass < 6 && application->m_fibers.GetMember() != 0; ++pass) {
            application->m_fibers.KillAll();
            application->m_fibers.Run();
        }
    }
}

// A race at 30 frames a second, the engine stepping for real: the race ends its engine, which
// writes the player's trail, before the first page after the race (the nitro information) opens,
// so that page opens over the whole trail of this race (one sample every third frame, 0.1 s
// apart). The continue screen that follows (the continue skipped) stores that trail, sample for
// sample, and takes it away so that the next play's save cannot.
TEST_F(RaceSingleTest, AtThirtyFramesASecondTheTrailIsWholeWhenThePagesAfterTheRaceOpenAndTheSaveStoresIt) {
    constexpr int GOAL = 150;
    ScopedCommandRecorder const commands;  // the frame loop's cache drop is recorded, not run
    nsRaceThreadTest::clSaveStore const saves;
    clAppSystem::getInstance()->setFrameRate(30);
    clAppSystem::getInstance()->setFrameControl(false);
    WritePaths(60);  // a finish camera of 28 frames at 30 frames a second
    nsRaceThreadTest::clRecordingScript script;
    script.state = [](int frame) { return frame < GOAL ? vx::EPlayState_Run : vx::EPlayState_Goal; };
    clGame::sm_engine_script = &script;
    clGame& game = *clGame::getInstance();
    game.m_use_pin = false;
    game.SetSConfigPlay(true);
    ASSERT_EQ(game.m_config.fFrameRate, 30.0f);
    std::string const trail = game.m_trail_path.data();
    ASSERT_FALSE(trail.empty());
    std::ofstream(trail, std::ios::binary) << "the trail of the race before";
    clAwardBuffers const buffers(false);

    clFiberManager& fibers = clApplication::getInstance()->m_fibers;
    auto* const race = static_cast<clSeqRaceSingleThread*>(CreateSeqRaceSingle());
    ASSERT_NE(race, nullptr);
    race->Suspend();
    clFiber* const page = race->GetNitroInfo();
    ASSERT_NE(page, nullptr);
    race->Resume();
    bool opened = false;
    for (int frame = 0; frame < 4 * GOAL && !opened; ++frame) {
        fibers.Run();
        opened = page->m_slot->state == stFiberSlot::STATE_RUNNING;
    }
    ASSERT_TRUE(opened) << "the nitro information opened after the race";
    EXPECT_GT(script.frame, GOAL) << "the race ran to its goal";
    EXPECT_FALSE(vx::CSeq::bIsInitialized) << "the engine ended before the page opened";
    ExpectTheRecordedTrail(script.samples, trail);
    vx::CSampler written;
    written.SetFileName(trail.c_str());
    ASSERT_TRUE(written.Load()) << written.LastError();
    EXPECT_FLOAT_EQ(written.fSampleSec, 0.1f);

    // The pages after the race are left out; the play then reaches the continue screen.
    for (int pass = 0; pass < 6 && fibers.GetMember() != 0; ++pass) {
        fibers.KillAll();
        fibers.Run();
    }
    ASSERT_EQ(fibers.GetMember(), 0);
    game.m_photo_consent = true;
    game.m_photo_taken = true;
    game.m_skip_continue = true;
    EXPECT_EQ(::SeqContinue(), 0);
    clGame::sm_engine_script = &m_script;

    EXPECT_FALSE(game.m_time_up) << "the race ended at the goal: its trail is kept";
    ExpectTheOneStoredTrail(script.samples, m_dir.file("stored_trail.bin"));
    EXPECT_FALSE(std::filesystem::exists(trail)) << "the save took the trail";
}

TEST_F(RaceSingleTest, AnAfterRaceScreenWithoutAFreeSlotIsLeftOutWithALine) {
    clFiberManager& fibers = clApplication::getInstance()->m_fibers;
    while (fibers.SearchFiberControl() >= 0) ASSERT_NE(fibers.Launch<clSeqUseFotaviLicense>(), nullptr);
    testing::internal::CaptureStdout();
    clSeqRaceSingleThread race;
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(race.GetNitroInfo(), nullptr);
    EXPECT_EQ(race.GetPhotoConsent(), nullptr);
    EXPECT_NE(out.find("[SEQ] no free fiber slot for nitro info to pin register"), std::string::npos) << out;
    EXPECT_NE(out.find("[SEQ] no free fiber slot for use fotavi license"), std::string::npos) << out;
    EXPECT_EQ(clGame::getInstance()->m_init_status.bError, 0) << "the race is built all the same";
}

}  // namespace
