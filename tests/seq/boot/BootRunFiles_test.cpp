// The generated boot-run laps, read as the course fibers read them: every car position stands on
// its course's road, the course line tracking of the played records passes through every map area
// of the course, the camera sits behind the car, and the four runs together stay within 45 s at
// 60 frames per second.
#include "seq/boot/BootRunRecords.h"

#include "game/clLineManager.h"
#include "support/CourseTreeFiles.h"
#include "support/TempDir.h"
#include "toolkit/CourseMap.h"
#include "toolkit/CourseRoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using nsBoot::nsRun::stLogger;

class BootRunFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sm_tree = std::make_unique<TempDir>();
        sm_written = nsCourseTree::RunStep(sm_tree->path(), "tracks") && nsCourseTree::RunStep(sm_tree->path(), "boot_run");
    }
    static void TearDownTestSuite() { sm_tree.reset(); }
    void SetUp() override { ASSERT_TRUE(sm_written) << "the sample files could not be written"; }

    static std::vector<stLogger> Records(int course) {
        std::vector<stLogger> records;
        std::string error;
        std::string const bytes = nsCourseTree::ReadWhole(sm_tree->path() + "/" + nsBoot::nsRun::RunFile(course));
        EXPECT_TRUE(nsBoot::nsRun::ParseRunFile(bytes, &records, &error)) << course << ": " << error;
        EXPECT_EQ(bytes.size(), 4 + records.size() * nsBoot::nsRun::LOGGER_BYTES) << "no bytes beyond the count";
        return records;
    }

    static inline std::unique_ptr<TempDir> sm_tree;
    static inline bool sm_written = false;
};

TEST_F(BootRunFiles, EveryCarPositionStandsOnItsCoursesRoad) {
    for (int course = 1; course <= 4; ++course) {
        std::string const ground = nsCourseTree::ReadWhole(sm_tree->path() + "/" + nsCourseTree::GROUND_FILES[course - 1]);
        std::vector<stLogger> const records = Records(course);
        ASSERT_GT(records.size(), 600u) << course;
        int off = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            SInfoCarDisp const& disp = records[i].disp;
            EXPECT_EQ(disp.bVisible, 1);
            float height = 0.0f;
            bool const onGround = nsToolkit::GroundHeightAt(ground, disp.mBody[12], disp.mBody[14], &height);
            if (!onGround || std::fabs(height - disp.mBody[13]) > 0.5f) ++off;
        }
        EXPECT_EQ(off, 0) << "course " << course << ": records beside or above the road";
    }
}

TEST_F(BootRunFiles, TheCameraLooksAtTheCarFromBehind) {
    for (int course = 1; course <= 4; ++course) {
        std::vector<stLogger> const records = Records(course);
        for (std::size_t i = 0; i < records.size(); i += 97) {
            SInfoCarDisp const& disp = records[i].disp;
            clMatrix44f const place = records[i].camera.inverse();
            // The camera's z axis points back from the view: the car lies along -z, and the car's
            // forward axis points away from the camera.
            float const to[3] = {disp.mBody[12] - place[12], disp.mBody[13] - place[13], disp.mBody[14] - place[14]};
            float const along = -(to[0] * place[8] + to[1] * place[9] + to[2] * place[10]);
            float const distance = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
            EXPECT_GT(along, 0.9f * distance) << course << " record " << i << ": the car is ahead of the camera";
            float const ahead = to[0] * disp.mBody[8] + to[2] * disp.mBody[10];
            EXPECT_GT(ahead, 0.0f) << course << " record " << i << ": the camera is behind the car";
        }
    }
}

// The played records' course-line points, tracked as the race scene tracks the own car, fall in
// every numbered area of the course's map; the frames the run shows stay within the budget.
TEST_F(BootRunFiles, ThePlayedLapPassesThroughEveryMapAreaWithinTheTimeBudget) {
    ScopedWorkingDirectory const cwd(sm_tree->path());
    clLineManager::Initialize();
    int frames = 0;
    for (int course = 1; course <= 4; ++course) {
        std::vector<stLogger> const records = Records(course);
        int const courseStart = frames;
        // The tracking singleton of a race, made and destroyed as the race scene does.
        new clLineManager(static_cast<enGameCourseId>(course));
        struct stRelease {
            ~stRelease() { clLineManager::destroyInstance(); }
        } const release;
        clLineManager& line = *clLineManager::getInstance();
        ASSERT_GT(line.GetPointCount(), 0);
        ASSERT_TRUE(line.EntryPoint(0, false));
        std::vector<nsToolkit::stAreaRange> const areas =
            nsToolkit::SplitLinePoints(line.GetPointCount(), nsToolkit::MAP_CITIES[course - 1].areaCount - 1);
        std::set<int> seen;
        int last = -1;
        int events = 0;
        for (std::size_t i = 0; i < records.size(); i += nsBoot::nsRun::PLAY_STEP) {
            SInfoCarDisp const& disp = records[i].disp;
            line.SetPos(0, clVector3f(disp.mBody[12], disp.mBody[13], disp.mBody[14]));
            line.Update();
            int const point = line.GetPointData(0)->m_point;
            int area = -1;
            for (std::size_t a = 0; a < areas.size(); ++a) {
                if (areas[a].first <= point && point <= areas[a].last) area = static_cast<int>(a);
            }
            seen.insert(area);
            clVector3f const at(disp.mBody[12], disp.mBody[13], disp.mBody[14]);
            EXPECT_EQ(point, line.SearchPointAll(at)) << course << " record " << i << ": the tracking keeps up";
            if (i % nsBoot::nsRun::VIEW_EVENT_RECORDS == 0 || area != last) ++events;
            last = area;
            ++frames;
        }
        frames += events * nsBoot::nsRun::TURN_VIEWS;
        std::printf("[BOOT RUN] course %d: %zu records, %d frames\n", course, records.size(), frames - courseStart);
        EXPECT_EQ(seen.size(), areas.size()) << "course " << course << " enters every area";
        EXPECT_EQ(seen.count(-1), 0u) << "course " << course << " never leaves the areas";
    }
    {
        // The line files are cached for the whole process: other tests find the cache empty again.
        TempDir const empty;
        ScopedWorkingDirectory const none(empty.path());
        clLineManager::Initialize();
    }
    EXPECT_LE(frames, 45 * 60) << "the four runs take at most 45 s at 60 frames per second";
    EXPECT_GE(frames, 30 * 60) << "and are long enough to show each area from several places";
    std::printf("[BOOT RUN] %d frames for the four courses\n", frames);
}

}  // namespace
