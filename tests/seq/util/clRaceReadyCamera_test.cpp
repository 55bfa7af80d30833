// The pre-start camera's easing, tuned by a table written into a directory of its own.
#include "seq/util/clRaceReadyCamera.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class RaceReadyCamera : public ::testing::Test {
protected:
    // An output stream does not create directories, so without this the table could not be
    // written.
    void SetUp() override { std::filesystem::create_directories(m_dir.file("data/csv/adjust_2d")); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // camera is constructed.
    void Table(std::string const& text) { std::ofstream(clRaceReadyCamera::TABLE_PATH) << text; }
    // The sheet's section with one row for the camera, under the given titles.
    void Row(std::string const& titles, std::string const& values) {
        // The row named Other holds nines, so a lookup that took the first row instead of the
        // named one would give visibly different results.
        Table("<<menu_param>>\nName," + titles + "\nOther,9,9,9,9\nRaceReadyCamera," + values + "\n<<end_menu_param>>\n");
    }

    TempDir m_dir;
    // TABLE_PATH is relative and resolves in this directory. The member follows m_dir because it
    // needs its path, and is destroyed before it.
    ScopedWorkingDirectory m_here{m_dir.path()};
};

TEST_F(RaceReadyCamera, ReachesTheEndAfterTheRemainingTimeAtSixtyFramesPerSecond) {
    Row("distance,remain_time,scale_magni,sllow_change", "1,2,0.6,0.5");
    clRaceReadyCamera camera;
    EXPECT_EQ(camera.GetProgress(), 0.0f);
    EXPECT_EQ(camera.GetRate(), 0.0f);
    float value = 0.0f;
    // Two seconds are 120 updates of 0.016667 / 2 = 0.0083335 each. After 119 the progress is
    // about 0.9917; the 120th would give 1.00002 and is held at exactly 1.
    for (int frame = 1; frame <= 119; ++frame) camera.Update(&value);
    EXPECT_LT(camera.GetProgress(), 1.0f);
    camera.Update(&value);
    EXPECT_EQ(camera.GetProgress(), 1.0f);
    EXPECT_EQ(camera.GetRate(), 0.0f);
    float const atEnd = value;
    camera.Update(&value);
    EXPECT_EQ(value, atEnd) << "nothing moves once the easing is over";
}

TEST_F(RaceReadyCamera, TheRateFallsAlongACosineThenASine) {
    Row("distance,remain_time,scale_magni,sllow_change", "1,2,0.6,0.5");
    clRaceReadyCamera camera;
    float value = 0.0f;
    struct Case {
        int frames;  // updates so far
        float progress;
        float rate;
    };
    // 0.016667 / 2 of progress per update.
    Case const cases[] = {
        {1, 0.0083335f, 0.99979f},  // about 1 at the start
        {30, 0.25f, 0.82426f},      // cos(45 degrees) x 0.6 + 0.4
        {60, 0.50001f, 0.39999f},   // the hand-over: 1 - scale_magni
        {90, 0.75f, 0.11716f},      // (1 - sin(45 degrees)) x 0.4
        {120, 1.0f, 0.0f},
    };
    int done = 0;
    for (Case const& c : cases) {
        // The count of updates carries on from case to case with the same camera, so the cases
        // must be in rising order.
        for (; done < c.frames; ++done) camera.Update(&value);
        EXPECT_NEAR(camera.GetProgress(), c.progress, 2e-4f) << c.frames;
        EXPECT_NEAR(camera.GetRate(), c.rate, 2e-4f) << c.frames;
    }
}

TEST_F(RaceReadyCamera, EachStepTakesTheDistanceSquaredOverTheTimeAtTheRate) {
    // The columns are in a different order from the other tests, so the values must be found by
    // their titles.
    Row("sllow_change,scale_magni,remain_time,distance", "0.5,0.6,2,3");
    clRaceReadyCamera camera;
    float value = 100.0f;
    camera.Update(&value);
    float const rate = camera.GetRate();
    // With distance 3 and time 2 the step is 3 / 2 / 60 = 0.025 at full rate, multiplied by the
    // distance again: 0.075 x rate is taken off the value.
    EXPECT_NEAR(value, 100.0f - 3.0f * (3.0f / 2.0f / 60.0f * rate), 1e-5f);
    float total = 100.0f - value;
    for (int frame = 2; frame <= 120; ++frame) {
        float const before = value;
        camera.Update(&value);
        EXPECT_LE(value, before) << frame;
        total = 100.0f - value;
    }
    // distance^2 x the mean rate of the curve (about 0.46).
    EXPECT_NEAR(total, 9.0f * 0.46f, 0.1f);
}

TEST_F(RaceReadyCamera, WithoutARemainingTimeTheEasingEndsAtOnceAndTheValueStays) {
    struct Case {
        char const* what;
        char const* table;
    };
    Case const cases[] = {
        {"no table", nullptr},
        {"no row", "<<menu_param>>\nName,distance,remain_time\nOther,1,2\n<<end_menu_param>>\n"},
        {"row outside the section", "RaceReadyCamera,1,2\n<<menu_param>>\nName,distance,remain_time\n<<end_menu_param>>\n"},
        {"no remain_time column", "<<menu_param>>\nName,distance\nRaceReadyCamera,1\n<<end_menu_param>>\n"},
        {"remain_time 0", "<<menu_param>>\nName,distance,remain_time\nRaceReadyCamera,1,0\n<<end_menu_param>>\n"},
        {"negative remain_time", "<<menu_param>>\nName,distance,remain_time\nRaceReadyCamera,1,-2\n<<end_menu_param>>\n"},
    };
    for (Case const& c : cases) {
        // Clears the table of the case before. In the first round there is no file, which remove
        // reports by returning false and not as an error.
        std::filesystem::remove(clRaceReadyCamera::TABLE_PATH);
        if (c.table != nullptr) Table(c.table);
        clRaceReadyCamera camera;
        float value = 5.0f;
        camera.Update(&value);
        // A missing or non-positive time must not be divided by: the camera starts at its end
        // state and leaves the value as it was.
        EXPECT_EQ(value, 5.0f) << c.what;
        EXPECT_EQ(camera.GetProgress(), 1.0f) << c.what;
        EXPECT_EQ(camera.GetRate(), 0.0f) << c.what;
    }
}

TEST_F(RaceReadyCamera, AHandOverAtTheEndStaysFinite) {
    // With the hand-over at 1 the sine part has no length, so dividing by that length would give
    // an infinite or undefined rate. Half a second is 30 updates, and the 40 below run past the
    // end.
    Row("distance,remain_time,scale_magni,sllow_change", "1,0.5,0.6,1");
    clRaceReadyCamera camera;
    float value = 0.0f;
    for (int frame = 0; frame < 40; ++frame) camera.Update(&value);
    EXPECT_EQ(camera.GetProgress(), 1.0f);
    EXPECT_EQ(camera.GetRate(), 0.0f);
    EXPECT_TRUE(std::isfinite(value));
    // The value has still moved, so the easing was really run and not skipped.
    EXPECT_LT(value, 0.0f);
}

}  // namespace
