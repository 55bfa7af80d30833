// The free run's single race with scripted race states: the end after time-up and after the
// finish camera, the fade, the start line, the performance reset after 300 frames, a path without
// records, PLAYER ONLY, and the next race after the end.
#include "seq/clSeqRaceRunSingleThread.h"

#include "common/clConfig.h"
#include "system/clPerformanceMonitor.h"
#include "effects/clCarDispInterface.h"
#include "game/clCarConstructParam.h"
#include "game/clCarManager.h"
#include "game/clCarObject.h"
#include "game/clGameInput.h"
#include "seq/clProductCamera.h"
#include "seq/util/clRaceScene.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clInputDevice.h"
#include "toolkit/CameraPathWriter.h"

#include "seq/util/RaceSceneFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using nsRaceSceneTest::clSceneWorld;

// The race state the scripted engine gives at each frame.
std::function<int(int)> g_script;
// The frame number the next engine step will pass to g_script. It is a global that outlives a
// race, so SetUp, and a test that runs a second race, must put it back to 0.
int g_frame = 0;

// Takes the place of the engine's step: it writes the scripted state and a matching count-down
// into clGame. While the state is CountDown, frame 10 leaves 9.0 - 0.1 x 10 = 8.0 seconds; in
// other states the count-down is 0. g_script must be set before the first step, since calling an
// empty std::function throws.
void ScriptedStep(clGameInput&) {
    clGame& game = *clGame::getInstance();
    game.m_play_state.eState = g_script(g_frame);
    game.m_info_play.fCountDown = game.m_play_state.eState == vx::EPlayState_CountDown ? 9.0f - 0.1f * g_frame : 0.0f;
    // Counted up after use, so the first step sees script frame 0 and script frame N belongs to
    // step N + 1.
    ++g_frame;
}

// Gives each test a world over a temporary directory with 600-record finish camera paths, and a
// race whose engine step is scripted. A test sets g_script, builds the race, then drives it with
// RunToEnd or frame by frame.
class RaceRunSingleTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        clAppSystem::create();
        clAppSystem::getInstance()->setFrameRate(60);
        WritePaths(600);
        m_world = std::make_unique<clSceneWorld>(m_dir.path());
        clGame& game = *clGame::getInstance();
        game.ClearAll(enGameMode_Single, enGameCourseId_Chicago);
        game.m_own_pcb = 0;
        game.ClearEntryCar(true);
        game.m_run_view = 2;
        g_frame = 0;
        // The hook is static, so it holds for every race built until TearDown clears it; left set,
        // it would reach into later tests of the same process.
        clSeqRaceRunSingleThread::sm_engine_step = &ScriptedStep;
    }
    void TearDown() override {
        clSeqRaceRunSingleThread::sm_engine_step = nullptr;
        // Released by hand here: as a member it would otherwise live until the fixture is
        // destroyed, after the application system and the base fixture have been taken down.
        m_world.reset();
        clAppSystem::destroy();
        GLTest::TearDown();
    }
    // Writes the same circular path to every finish camera file, so the record count is the same
    // whichever file a race uses. Existing files are replaced. The race loads its path while it is
    // built, so a different length must be written before that.
    void WritePaths(int records) {
        for (char const* file : clSeqRaceRunSingleThread::FINISH_CAMERA_FILE) {
            std::string const path = m_dir.file(file);
            // An ofstream does not create missing folders; without this the write would fail
            // silently.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path, std::ios::binary)
                << nsToolkit::WriteCameraPath(nsToolkit::CircleCameraPath(records, 1.0f, 60, 40, 10, 20, 0));
        }
    }
    // Runs the race until it ends (at most `limit` frames); the number of frames it ran.
    static int RunToEnd(clSeqRaceRunSingleThread& race, int limit) {
        race.Start();
        for (int frame = 1; frame <= limit; ++frame) {
            if (race.Frame()) return frame;
            // Draws on frames 50, 100 and so on, and not on the frame that ends the race, which
            // has already returned.
            if (frame % 50 == 0) race.Draw();
        }
        // The limit was reached without an end; callers tell this from a real count by checking
        // for more than 0.
        return -1;
    }

    TempDir m_dir;
    std::unique_ptr<clSceneWorld> m_world;
};

TEST_F(RaceRunSingleTest, TimeUpEndsTheRaceAbout156FramesLater) {
    constexpr int TIME_UP = 40;
    g_script = [](int frame) {
        return frame < 10 ? vx::EPlayState_CountDown : frame < TIME_UP ? vx::EPlayState_Run : vx::EPlayState_TimeUp;
    };
    clSeqRaceRunSingleThread race;
    int const frames = RunToEnd(race, 1000);
    ASSERT_GT(frames, 0);
    // RunToEnd counts from 1 and the script from 0, so script frame 40 is the 41st frame. A race
    // that ends on frame 197 gives 197 - 41 = 156.
    int const after = frames - (TIME_UP + 1);
    EXPECT_GE(after, 150);
    EXPECT_LE(after, 160);
    EXPECT_TRUE(clGame::getInstance()->m_time_up);
    EXPECT_FALSE(race.IsFinished()) << "time-up is not a goal";
}

TEST_F(RaceRunSingleTest, AtTheGoalA600RecordPathFadesAtFrame420AndEndsWhenFrame599WouldShow) {
    constexpr int GOAL = 30;
    g_script = [](int frame) { return frame < 10 ? vx::EPlayState_CountDown : frame < GOAL ? vx::EPlayState_Run : vx::EPlayState_Goal; };
    clSeqRaceRunSingleThread race;
    ASSERT_EQ(race.GetFinishCamera().GetCount(), 600);
    // With 600 records the last index is 599, but the last frame shown is 598; the race ends when
    // the camera's counter reaches 599.
    EXPECT_EQ(race.GetLastFrame(), 598);
    EXPECT_EQ(race.GetFadeFrame(), 420);
    int const frames = RunToEnd(race, 2000);
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(race.IsFinished());
    EXPECT_TRUE(race.GetScene().IsFinished());
    // GetFadeFrame is known as soon as the race is built; this value is recorded during the run
    // and shows that the fade really began there.
    EXPECT_EQ(race.GetFadeStartedAt(), 420);
    EXPECT_EQ(race.GetFinishCameraFrame(), 599) << "frames 0 to 598 were shown";
    EXPECT_TRUE(clGame::getInstance()->m_finish);
}

TEST_F(RaceRunSingleTest, APathWithoutRecordsEndsTheFinishCameraAtOnce) {
    // Replaces the 600-record files from SetUp, before the race below loads them.
    WritePaths(0);
    g_script = [](int frame) { return frame < 5 ? vx::EPlayState_Run : vx::EPlayState_Goal; };
    clSeqRaceRunSingleThread race;
    EXPECT_TRUE(race.GetFinishCamera().IsEmpty());
    int const frames = RunToEnd(race, 100);
    // Script frames 0 to 4 are Run, so the goal at script frame 5 falls in the sixth call of Frame
    // and the end in the seventh.
    EXPECT_EQ(frames, 7) << "the goal frame, then the end in the next";
    EXPECT_EQ(race.GetFinishCameraFrame(), 0);
}

TEST_F(RaceRunSingleTest, TheStartLineAndClearPerfArePrintedOncePerRace) {
    // Time-up comes only at frame 400, so the race is still running when it passes frame 300,
    // where the performance reset is due.
    g_script = [](int frame) {
        return frame < 20 ? vx::EPlayState_CountDown : frame < 400 ? vx::EPlayState_Run : vx::EPlayState_TimeUp;
    };
    testing::internal::CaptureStdout();
    {
        // The inner block destroys the race before the capture is read, so lines written by its
        // destructor would be counted too.
        clSeqRaceRunSingleThread race;
        RunToEnd(race, 1000);
    }
    std::string const out = testing::internal::GetCapturedStdout();
    auto const count = [&out](std::string const& line) {
        int n = 0;
        for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("-------------start_race-------------\n"), 1);
    EXPECT_EQ(count("clear perf\n"), 1);
    // A missing line would give npos, the largest position, and could pass this comparison; the
    // two counts above rule that out.
    EXPECT_LT(out.find("-------------start_race"), out.find("clear perf"));
}

TEST_F(RaceRunSingleTest, ARaceThatEndsBefore300FramesPrintsNoClearPerf) {
    // Time-up is in the sixth frame and the end follows about 156 frames later, near frame 162,
    // well short of 300.
    g_script = [](int frame) { return frame < 5 ? vx::EPlayState_Run : vx::EPlayState_TimeUp; };
    testing::internal::CaptureStdout();
    {
        clSeqRaceRunSingleThread race;
        EXPECT_LT(RunToEnd(race, 1000), 300);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("clear perf"), std::string::npos);
}

TEST_F(RaceRunSingleTest, WithPlayerOnlyOnlyTheOwnCarIsBuilt) {
    // Set before the race is built, because the cars are made in the constructor; the race is
    // never started here.
    clGame::getInstance()->m_no_opponent = true;
    g_script = [](int) { return vx::EPlayState_Run; };
    clSeqRaceRunSingleThread race;
    EXPECT_NE(race.GetScene().GetCarManager().GetCarObject(0), nullptr);
    for (int entry = 1; entry < clCarManager::ENTRY_COUNT; ++entry) {
        EXPECT_EQ(race.GetScene().GetCarManager().GetCarObject(entry), nullptr) << entry;
    }
}

TEST_F(RaceRunSingleTest, WithAllCarSelectEveryEntryRacesItsRowOfTheChangePartsListWhateverWasChosen) {
    clConfig& config = *clConfig::getInstance();
    bool const was = config.ALL_CAR_SELECT;
    config.ALL_CAR_SELECT = true;
    clGame& game = *clGame::getInstance();
    // Car 2 and colour 4 differ from row 0's car 5 and colour 1, so a race that used the player's
    // choice would fail below.
    clGame::SetStGamePlayerCarId(&game.m_entry[0], 2);
    clGame::SetStGamePlayerColor(&game.m_entry[0], static_cast<enCarPartsBodyColorId>(4));
    g_script = [](int) { return vx::EPlayState_Run; };
    clSeqRaceRunSingleThread race;
    // The constructor has already used the flag. Restoring it before the first ASSERT keeps a
    // failure, which returns early, from leaving it on for later tests.
    config.ALL_CAR_SELECT = was;
    // Rows 0-3: car 5, colour 1, vinyl 7; row 4: car 6, colour 2, vinyl 2.
    struct stRow {
        int entry, car, color, vinyl;
    };
    for (stRow const row : {stRow{0, 5, 1, 7}, stRow{4, 6, 2, 2}}) {
        clCarObject const* const car = race.GetScene().GetCarManager().GetCarObject(row.entry);
        if (row.entry != 0 && car == nullptr) continue;  // no opponent chosen into the slot: no car
        ASSERT_NE(car, nullptr) << row.entry;
        clCarConstructParam const& param = car->GetDisp()->GetParam();
        EXPECT_EQ(param.GetCarId(), row.car) << row.entry;
        EXPECT_EQ(param.GetColorId(), row.color) << row.entry;
        EXPECT_EQ(param.GetVinylId(), row.vinyl) << row.entry;
    }
}

TEST_F(RaceRunSingleTest, EveryChosenOpponentGetsItsCarAndTheNextRaceStartsAfterTheEnd) {
    g_script = [](int frame) { return frame < 3 ? vx::EPlayState_Run : vx::EPlayState_TimeUp; };
    for (int round = 0; round < 2; ++round) {
        // Without this the second race would go on from the first one's count and be in time-up
        // from its first step.
        g_frame = 0;
        clSeqRaceRunSingleThread race;
        EXPECT_EQ(clGame::getInstance()->m_init_status.bError, 0) << "the engine starts race " << round;
        for (int slot = 0; slot < clGhost::SLOTS; ++slot) {
            bool const chosen = clGhost::getInstance()->GetExtract(slot)->IsFilled();
            // Opponent slot 0 is entry 4, slot 1 entry 5 and so on. The comparison works both
            // ways: a chosen slot must have a car and an empty one must not.
            bool const built = race.GetScene().GetCarManager().GetCarObject(4 + slot) != nullptr;
            EXPECT_EQ(built, chosen) << "opponent slot " << slot;
        }
        EXPECT_GT(RunToEnd(race, 1000), 0) << "race " << round << " ends";
        // Still set after the last frame: it is the race's destruction at the end of each round
        // that clears it, as the check after the loop shows.
        EXPECT_TRUE(clGame::getInstance()->m_race_running);
    }
    EXPECT_FALSE(clGame::getInstance()->m_race_running);
}

// The developer's keys and the performance monitor of the frame loop, which the tests fill.
class RaceRunSinglePerformanceTest : public RaceRunSingleTest {
protected:
    void SetUp() override {
        RaceRunSingleTest::SetUp();
        // The screen size is global and the bar test changes it, so it is kept here for TearDown
        // to put back.
        m_screen[0] = SCREEN_W;
        m_screen[1] = SCREEN_H;
        new clPerformanceMonitor();
        clInputDevice::create()->addDevice(clInputDevice::DEVICE_KEYBOARD);
        // This script stays in Run for good, so the race does not end by itself and tests can
        // require Step to return false.
        g_script = [](int frame) { return frame < 5 ? vx::EPlayState_CountDown : vx::EPlayState_Run; };
    }
    void TearDown() override {
        clInputDevice::destroyInstance();
        clPerformanceMonitor::destroyInstance();
        SCREEN_W = m_screen[0];
        SCREEN_H = m_screen[1];
        RaceRunSingleTest::TearDown();
    }
    // One frame of the race with these keys held.
    static bool Step(clSeqRaceRunSingleThread& race, int keys) {
        clInputDevice::getInstance()->setScriptedButtons(clInputDevice::DEVICE_KEYBOARD, keys);
        // Must come between setting the buttons and running the frame, so that the race sees this
        // frame's keys. Passing the same keys in successive calls means holding them, not pressing
        // again.
        clInputDevice::getInstance()->update();
        return race.Frame();
    }
    static void SetTimes(double frameMs, double mapMs) {
        clPerformanceMonitor& monitor = *clPerformanceMonitor::getInstance();
        // The monitor keeps seconds, so 17.0 ms is stored as 0.017. Slot 52 is set to 0, and the
        // map bar is then expected to read mapMs alone.
        monitor.m_timings[0].last = frameMs / 1000.0;
        monitor.m_timings[51].last = mapMs / 1000.0;
        monitor.m_timings[52].last = 0.0;
    }

    int m_screen[2] = {0, 0};
};

TEST_F(RaceRunSinglePerformanceTest, TheBarsFollowTheTimingsAndBit0x100HidesAndShowsThem) {
    clConfig::getInstance()->USE_PERFORMANCE_BAR = true;
    // The bars are placed by the screen size, so it is made equal to the window whose pixels are
    // read back.
    SCREEN_W = GLTestWindow::WIDTH;
    SCREEN_H = GLTestWindow::HEIGHT;
    clSeqRaceRunSingleThread race;
    race.Start();
    ASSERT_TRUE(race.GetBar().IsDraw(clRacePerformanceBar::FRAME_BAR));
    ASSERT_TRUE(race.GetBar().IsDraw(clRacePerformanceBar::MAP_BAR));
    // The frame bar's right part lies in the window, its value painted from its foot.
    clRacePerformanceBar::stRect const r =
        clRacePerformanceBar::BarRect(clRacePerformanceBar::FRAME_BAR, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    int const x = GLTestWindow::WIDTH - 2;
    // The rectangle and the image count rows from opposite ends. With a height of 480 and a bottom
    // of 470, the sample is row 479 - 467 = 12, just inside the bar's foot.
    int const y = GLTestWindow::HEIGHT - 1 - static_cast<int>(r.bottom - 3);
    stRGBA const yellow{153, 153, 51, 255};
    stRGBA const red{153, 51, 51, 255};
    struct stStep {
        int keys;
        double frameMs;
        bool shown;
        stRGBA colour;
    };
    // Each row goes on from the state the row before left. The bar turns from yellow to red
    // between 17 and 19 ms. The third row's press hides the bars, the release in the fourth
    // changes nothing, and the fifth is a new press that shows them. In hidden rows the colour is
    // the one that must not appear.
    stStep const steps[] = {{0, 17.0, true, yellow}, {0, 19.0, true, red}, {0x100, 19.0, false, red},
                            {0, 19.0, false, red},   {0x100, 17.0, true, yellow}};
    for (stStep const& step : steps) {
        ASSERT_FALSE(Step(race, step.keys));
        // Set after the frame and before Draw, since drawing is what takes the timings into the
        // bars.
        SetTimes(step.frameMs, 2.5);
        // Clears the bar painted in the step before, which would otherwise still be there when the
        // bars are hidden.
        ClearWindow(0.0f, 0.0f, 0.0f, 1.0f);
        race.Draw();
        EXPECT_FLOAT_EQ(race.GetBar().GetValue(clRacePerformanceBar::FRAME_BAR), static_cast<float>(step.frameMs));
        EXPECT_FLOAT_EQ(race.GetBar().GetValue(clRacePerformanceBar::MAP_BAR), 2.5f);
        EXPECT_EQ(race.IsDisplay(), step.shown);
        RgbaImage const shot = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
        EXPECT_EQ(PixelNear(shot.at(x, y), step.colour, 3), step.shown) << step.frameMs << " ms, keys " << step.keys;
    }
}

TEST_F(RaceRunSinglePerformanceTest, WithoutTheConfigurationRowTheBarsStayOff) {
    clSeqRaceRunSingleThread race;
    EXPECT_FALSE(race.GetBar().IsDraw(clRacePerformanceBar::FRAME_BAR));
    EXPECT_FALSE(race.GetBar().IsDraw(clRacePerformanceBar::MAP_BAR));
}

TEST_F(RaceRunSinglePerformanceTest, Bit0x10WritesTheTimingFileOncePerPress) {
    clSeqRaceRunSingleThread race;
    race.Start();
    std::string const file = m_dir.file(clRacePerformanceChecker::NOW_FILE);
    // Three frames held, one released, one pressed again: only frames 0 and 4 begin a press, so
    // only they write.
    int const keys[] = {0x10, 0x10, 0x10, 0, 0x10};
    bool const written[] = {true, false, false, false, true};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        // Removed ahead of each frame, so that the file's existence afterwards means this very
        // frame wrote it. Removing a file that is not there is no error.
        std::filesystem::remove(file);
        ASSERT_FALSE(Step(race, keys[i]));
        EXPECT_EQ(std::filesystem::exists(file), written[i]) << "frame " << i;
    }
}

TEST_F(RaceRunSinglePerformanceTest, TheCheckerTakesFramesAsTheRaceDrawsAndStartsOverAfterThe300thFrame) {
    clSeqRaceRunSingleThread race;
    race.Start();
    SetTimes(16.0, 2.0);
    // The first updates may see free video memory "fall" from the checker's start value 0.
    int warm = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        ASSERT_FALSE(Step(race, 0));
        // Six draws in all, on frames 1 to 3 and 297 to 299. The count rises by exactly 3 after
        // the warm-up, which shows that Frame without Draw adds nothing.
        if (frame <= 3 || (frame >= 297 && frame < 300)) race.Draw();
        if (frame == 3) warm = race.GetChecker().GetFrameCount();
        if (frame == 299) {
            EXPECT_EQ(race.GetChecker().GetFrameCount(), warm + 3);
        }
    }
    // Frame 300 was not drawn, so the 0 comes from the race's own reset in Frame; the next draw
    // then counts as 1.
    EXPECT_EQ(race.GetChecker().GetFrameCount(), 0);
    EXPECT_TRUE(clPerformanceMonitor::getInstance()->m_reset_request);
    race.Draw();
    EXPECT_EQ(race.GetChecker().GetFrameCount(), 1);
}

}  // namespace
