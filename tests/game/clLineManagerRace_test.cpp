// The course line of every generated city following the player's car through a headless race on
// the auto-pilot: the tracked point stays with the car and the laps count at the start line.
#include "game/clLineManager.h"

#include "Zevi/vxCSeq.h"
#include "Zevi/vxCMachine.h"
#include "game/clGame.h"
#include "support/TempDir.h"
#include "toolkit/CourseGeometry.h"
#include "toolkit/HeadlessRace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct City {
    enGameCourseId course;
    enGameMode mode;  // as the headless races race it
    int laps;         // lap count at the goal
};

class LineOnRace : public ::testing::TestWithParam<City> {};

// The line point at the car's course odometer and the count of start crossings after the middle
// are worked out from the race engine; the line's own tracking, fed only the car's position, must
// agree: its point within one point every frame, its lap count on every frame on which the car is
// not within one point's spacing of the start.
TEST_P(LineOnRace, TracksThePlayersCarAndCountsItsLaps) {
    City const city = GetParam();
    TempDir dir;
    nsToolkit::stCourse course;
    std::string error;
    ASSERT_TRUE(nsToolkit::LoadCourse(city.course, &course, &error)) << error;
    std::filesystem::create_directories(dir.file("data/line"));
    {
        std::string const bytes = nsToolkit::MakeCourseLineFile(course);
        std::ofstream(dir.file(clLineManager::LineFilePath(city.course)), std::ios::binary) << bytes;
    }
    ScopedWorkingDirectory const here(dir.path());
    clLineManager* const line = new clLineManager(city.course);
    int const count = line->GetPointCount();
    ASSERT_GT(count, 100);
    ASSERT_TRUE(line->EntryPoint(0, false));

    int frames = 0;
    int worst = 0;
    int expectedLap = 1;
    bool passedMiddle = false;
    float previous = -1.0f;
    int lapRises = 0;
    int lastLap = 1;
    nsToolkit::stHeadlessRace race;
    race.mode = city.mode;
    race.course = city.course;
    race.car = enGameCarId_NissanR34;
    race.seed = 7;
    race.afterStep = [&] {
        SInfoCarDisp disp;
        SInfoCarEffect effect;
        if (!vx::CSeq::GetInfoMyCarDisp(&disp, &effect)) return;
        line->SetPos(0, clVector3f(disp.mBody[12], disp.mBody[13], disp.mBody[14]));
        line->Update();
        vx::CSlit const& slit = vx::CSeq::pMachine->slit;
        float const length = slit.GetArea()->fLength;
        float const az = slit.GetAZ();
        if (previous >= 0.0f) {
            if (previous < 0.5f * length && az >= 0.5f * length) passedMiddle = true;
            if (passedMiddle && previous > 0.75f * length && az < 0.25f * length) {
                ++expectedLap;
                passedMiddle = false;
            }
        }
        previous = az;
        int const atOdometer = static_cast<int>(std::lround(az / length * count)) % count;
        clLineManager::stPoint const* const tracked = line->GetPointData(0);
        int const apart = std::abs(tracked->m_point - atOdometer);
        worst = std::max(worst, std::min(apart, count - apart));
        float const spacing = length / static_cast<float>(count);
        if (std::min(az, length - az) > spacing) {
            EXPECT_EQ(tracked->m_lap, expectedLap) << "frame " << frames << " at " << az << " mm";
        }
        if (tracked->m_lap != lastLap) {
            ++lapRises;
            lastLap = tracked->m_lap;
        }
        ++frames;
    };
    nsToolkit::stHeadlessResult const result = nsToolkit::RunHeadlessRace(race);
    ASSERT_TRUE(result.finished) << nsToolkit::FormatHeadlessResult(race, result);
    EXPECT_GT(frames, 1000);
    EXPECT_LE(worst, 1) << "points apart from the point at the car's odometer";
    EXPECT_EQ(line->GetPointData(0)->m_lap, city.laps);
    EXPECT_EQ(expectedLap, city.laps);
    EXPECT_EQ(lapRises, city.laps - 1) << "the count only ever rose by one at a time";
    EXPECT_EQ(line->GetTop(), 0);
    clLineManager::destroyInstance();
}

INSTANTIATE_TEST_SUITE_P(EveryCity, LineOnRace,
                         ::testing::Values(City{enGameCourseId_Chicago, enGameMode_TimeAttack, 1},
                                           City{enGameCourseId_London, enGameMode_TimeAttack, 3},
                                           City{enGameCourseId_SanFrancisco, enGameMode_TimeAttack, 1},
                                           City{enGameCourseId_NewYork, enGameMode_TimeAttack, 3}),
                         [](::testing::TestParamInfo<City> const& info) {
                             return std::string(clGame::GetCourseName(info.param.course)).substr(0, 3);
                         });

}  // namespace
