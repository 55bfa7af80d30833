// The free run's single race on each course with the race engine stepping for real and its
// auto-pilot (the developer switch GAME_AUTO_PILOT) at the wheel: the play as the selection
// screen's close puts it, the race counts down, runs, reaches the goal within the rest time,
// shows the finish camera and ends by itself. Thousands of engine frames a course: run only when
// GAME_LONG_TESTS is set.
#include "seq/clSeqRaceRunSingleThread.h"

#include "seq/RaceThreadFixture.h"
#include "seq/clSeqRunSelectThread.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int FRAME_LIMIT = 60 * 240;  // four minutes of race frames: the rest time is 152 or 172 s

// Sets an environment entry for the scope and puts the former value back.
class clScopedEnvironment {
public:
    clScopedEnvironment(char const* name, char const* value) : m_name(name) {
        if (char const* const old = std::getenv(name)) m_old = old;
        setenv(name, value, 1);
    }
    ~clScopedEnvironment() {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    clScopedEnvironment(clScopedEnvironment const&) = delete;
    clScopedEnvironment& operator=(clScopedEnvironment const&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

class FreeRunAutoPilotRace : public nsRaceThreadTest::RaceThreadFixture {
protected:
    void SetUp() override {
        if (std::getenv("GAME_LONG_TESTS") == nullptr) {
            GTEST_SKIP() << "NOT RUN: a whole auto-pilot race on each of the four courses; set GAME_LONG_TESTS=1 to run them";
        }
        m_set_up = true;
        RaceThreadFixture::SetUp();
        WritePaths(300);  // a five-second finish camera
    }
    void TearDown() override {
        if (m_set_up) RaceThreadFixture::TearDown();
    }

    // Races `course` as a developer who chose it on the selection screen and pressed decide.
    void RaceOn(int course) {
        clGame::sm_engine_script = nullptr;  // the engine steps for real
        clScopedEnvironment const pilot("GAME_AUTO_PILOT", "1");
        clGame& game = *clGame::getInstance();
        game.ClearAll(enGameMode_Single, course);
        game.ClearEntryCar(true);
        stRunSelection selection;
        selection.m_course = course;
        selection.m_player_only = true;
        clSeqRunSelectThread::Apply(selection, 0, false);

        clSeqRaceRunSingleThread race;
        race.Start();
        bool ran = false;
        int frames = 0;
        while (frames < FRAME_LIMIT && !race.Frame()) {
            ran = ran || game.m_play_state.eState == vx::EPlayState_Run;
            ++frames;
        }
        SPlayResult const& result = game.m_play_result;
        std::printf("[TEST] course %d: %d frames, goal time %.2f s, %.0f m, rank %d, finish-camera frames %d\n", course,
                    frames, static_cast<double>(result.fGoalTime), static_cast<double>(result.fDistance),
                    result.nRank, race.GetFinishCameraFrame());
        EXPECT_LT(frames, FRAME_LIMIT) << "the race ended by itself";
        EXPECT_TRUE(ran) << "the count-down gave way to the race";
        EXPECT_TRUE(race.IsFinished()) << "the auto-pilot reached the goal";
        EXPECT_FALSE(game.m_time_up);
        EXPECT_GT(result.fGoalTime, 60.0f) << "a whole course's time";
        EXPECT_GT(result.fDistance, 1000.0f) << "a whole course's distance";
        EXPECT_GE(race.GetFinishCameraFrame(), race.GetLastFrame()) << "the finish camera ran to its end";
        EXPECT_GT(race.GetLastFrame(), 200);
    }

    bool m_set_up = false;  // a skipped case builds nothing to take down
};

TEST_F(FreeRunAutoPilotRace, ChicagoReachesTheGoalAndShowsTheFinishCamera) { RaceOn(enGameCourseId_Chicago); }
TEST_F(FreeRunAutoPilotRace, LondonReachesTheGoalAndShowsTheFinishCamera) { RaceOn(enGameCourseId_London); }
TEST_F(FreeRunAutoPilotRace, SanFranciscoReachesTheGoalAndShowsTheFinishCamera) { RaceOn(enGameCourseId_SanFrancisco); }
TEST_F(FreeRunAutoPilotRace, NewYorkReachesTheGoalAndShowsTheFinishCamera) { RaceOn(enGameCourseId_NewYork); }

}  // namespace
