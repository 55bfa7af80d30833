// How fast the city courses can be driven: the grip-limited speed profile, the ideal lap from the
// start to the goal, and the course's reference speeds held against what the tyres hold.
#include "toolkit/CoursePace.h"

#include "Zevi/Area/vxStage.h"
#include "Zevi/vxSeq_Config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

nsToolkit::stCourse City(int id) {
    nsToolkit::stCourse course;
    std::string error;
    EXPECT_TRUE(nsToolkit::LoadCourse(id, &course, &error)) << error;
    return course;
}

std::size_t Sample(double azMm) {
    return static_cast<std::size_t>(azMm / 1000.0 / nsToolkit::PACE_STEP);
}

// A car that only pushes (no grip limit, no drag) reaches its top speed after top / push seconds
// and then holds it: the time to the goal is plain kinematics, also across the loop's seam.
TEST(CoursePace, IdealLapOfACarThatOnlyPushesIsItsKinematics) {
    nsToolkit::stCourse const course = City(2);
    nsToolkit::stCarLimits car;
    car.lateral = 1e9;
    car.brake = 1e9;
    car.launch = 5.0;
    car.power = 1e9;
    car.drag = 0.0;
    car.topSpeed = 50.0;
    nsToolkit::stPaceProfile const profile = nsToolkit::GripLimitedProfile(course, car);
    // 10 s and 250 m to 50 m/s, then 1750 m at 50 m/s.
    EXPECT_NEAR(nsToolkit::IdealLapTime(course, profile, car, 0.0, 2000000.0), 45.0, 0.05);
    double const length = course.source.length;
    EXPECT_NEAR(nsToolkit::IdealLapTime(course, profile, car, length - 100000.0, length + 1900000.0), 45.0, 0.05);
    // Two loops and a bit: the goal lies beyond the second pass over the seam.
    double const far = 2.0 * length + 500000.0;
    EXPECT_NEAR(nsToolkit::IdealLapTime(course, profile, car, 0.0, far), 10.0 + (far / 1000.0 - 250.0) / 50.0, 0.05);
}

// In an arc the profile's corner speed asks exactly what the tyres hold, on a straight the car's
// top speed; ahead of a curve the limit falls no faster than the brakes allow.
TEST(CoursePace, TheGripLimitedProfileFollowsTheCurvesAndTheBrakes) {
    nsToolkit::stCourse const course = City(2);
    nsToolkit::stCarLimits const& car = nsToolkit::CourseCarLimits();
    nsToolkit::stPaceProfile const profile = nsToolkit::GripLimitedProfile(course, car);
    for (nsToolkit::stPlacedSegment const& p : course.placed) {
        std::size_t const i = Sample(p.startAZ + p.length * 0.5);
        SCOPED_TRACE("line " + std::to_string(p.segment.sourceLine));
        if (p.segment.arc) {
            ASSERT_NEAR(profile.curvature[i], 1.0 / p.segment.radius, 1e-12);
            double const v = profile.corner[i];
            if (v < car.topSpeed) {
                EXPECT_NEAR(v * v * profile.curvature[i], car.LateralAt(v), 1e-6);
            }
        } else {
            EXPECT_EQ(profile.curvature[i], 0.0);
            EXPECT_EQ(profile.corner[i], car.topSpeed);
        }
    }
    std::size_t const n = profile.limit.size();
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_LE(profile.limit[i], profile.corner[i]) << i;
        double const next = profile.limit[(i + 1) % n];
        ASSERT_LE(profile.limit[i] * profile.limit[i], next * next + 2.0 * car.brake * nsToolkit::PACE_STEP + 1e-9)
            << i;
    }
}

// The helper reads the target-speed rows as the race engine does.
TEST(CoursePace, ReferenceSpeedIsTheEnginesSpeedCell) {
    vx::Init_AllArea();
    for (int id = 1; id <= 4; ++id) {
        nsToolkit::stCourse const course = City(id);
        vx::SAreaData const& area = *vx::Area_FromAreaId(static_cast<vx::EAreaId>(id));
        SCOPED_TRACE(area.sName);
        for (int k = 0; k < 200; ++k) {
            float const az = area.fLength * (k + 0.41f) / 200.0f;
            vx::SSpeedCell const cell = area.GetSpeedCell(az);
            float const columns[6] = {cell.fNorm, cell.f10Handle, cell.f10Pow, cell.f600ps, cell.f22Handle, cell.f22Pow};
            for (int c = 0; c < 6; ++c) {
                ASSERT_NEAR(nsToolkit::ReferenceSpeed(course, az, c) * 1000.0, columns[c], 1.0) << az << " column " << c;
            }
        }
    }
}

// Rows faster than a curve allows are found, and where.
TEST(CoursePace, RowsFasterThanTheCurvesAllowAreFound) {
    nsToolkit::stCourse course = City(2);
    nsToolkit::stCarLimits const& car = nsToolkit::CourseCarLimits();
    for (nsToolkit::stSpeedRow& row : course.speeds) {
        for (float& v : row.speed) v = 100000.0f;  // 360 km/h everywhere
    }
    double where = -1.0;
    EXPECT_GT(nsToolkit::WorstReferenceGrip(course, car, &where), 1.0);
    EXPECT_TRUE(course.SegmentAt(where).segment.arc) << where;
}

struct Stage {
    int id;
    vx::EStage stage;
};

class CityPace : public ::testing::TestWithParam<Stage> {};

// A perfect driver beats the fastest skill level by at least a tenth, and nowhere round the loop
// does any column of the reference speeds ask more of a curve than the tyres hold.
TEST_P(CityPace, TheIdealLapHasRoomAndTheReferenceSpeedsKeepToTheGrip) {
    nsToolkit::stCourse const course = City(GetParam().id);
    nsToolkit::stCarLimits const& car = nsToolkit::CourseCarLimits();
    vx::SStageDetail const& detail = vx::StageDetailAry[GetParam().stage];
    double const ideal = nsToolkit::IdealLapTime(course, nsToolkit::GripLimitedProfile(course, car), car,
                                                 detail.fStartOdo, detail.fGoalOdo);
    EXPECT_LE(ideal, 0.9 * vx::fGoalSecLevelAry[GetParam().stage][0]);
    double where = 0.0;
    EXPECT_LE(nsToolkit::WorstReferenceGrip(course, car, &where), 1.0) << "at " << where * 0.001 << " m";
}

INSTANTIATE_TEST_SUITE_P(EveryCity, CityPace,
                         ::testing::Values(Stage{1, vx::EStage_Chicago}, Stage{2, vx::EStage_London},
                                           Stage{3, vx::EStage_SanFrancisco}, Stage{4, vx::EStage_NewYork}),
                         [](::testing::TestParamInfo<Stage> const& info) {
                             return std::string(vx::StageName_FromStage(info.param.stage));
                         });

}  // namespace
