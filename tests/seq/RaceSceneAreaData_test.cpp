// The first-frame cameras built into the program: one per map area of each course, upright, near
// the area's first line point and looking along the course, and the same as the course sources
// give today.
#include "seq/util/RaceSceneAreaData.h"
#include "toolkit/CourseMap.h"
#include "toolkit/CourseRoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using nsRaceSceneArea::AREA_DATA;

TEST(RaceSceneAreaData, EveryCourseHasOneCameraPerMapArea) {
    int const counts[4] = {24, 57, 24, 61};
    for (int course = 0; course < 4; ++course) {
        EXPECT_EQ(AREA_DATA[course].count, counts[course]);
        EXPECT_EQ(AREA_DATA[course].count, nsToolkit::MAP_CITIES[course].areaCount);
    }
}

TEST(RaceSceneAreaData, CamerasStandUprightAtTheirAreaLookingAlongTheCourse) {
    for (int course = 0; course < 4; ++course) {
        nsToolkit::clCourseRoad road;
        std::string error;
        ASSERT_TRUE(road.Load(course + 1, &error)) << error;
        std::vector<nsToolkit::stAreaRange> const areas =
            nsToolkit::SplitLinePoints(road.linePointCount(), AREA_DATA[course].count - 1);
        for (int i = 0; i < AREA_DATA[course].count; ++i) {
            SCOPED_TRACE("course " + std::to_string(course + 1) + " area " + std::to_string(i));
            float const* m = AREA_DATA[course].cameras[i];
            for (int r = 0; r < 3; ++r) {
                for (int s = 0; s < 3; ++s) {
                    float const dot = m[4 * r] * m[4 * s] + m[4 * r + 1] * m[4 * s + 1] + m[4 * r + 2] * m[4 * s + 2];
                    EXPECT_NEAR(dot, r == s ? 1.0f : 0.0f, 1e-5f) << "rows " << r << " and " << s;
                }
            }
            EXPECT_GT(m[5], 0.9f) << "row 1 is near vertical";
            // The camera's axes are the columns; the eye is where the view puts the origin.
            float eye[3];
            for (int j = 0; j < 3; ++j) eye[j] = -(m[12] * m[4 * j] + m[13] * m[4 * j + 1] + m[14] * m[4 * j + 2]);
            int const first = i + 1 < AREA_DATA[course].count ? areas[static_cast<std::size_t>(i)].first : 0;
            nsToolkit::stRoadPoint const p = road.linePoint(first);
            nsToolkit::stRoadPoint const q = road.linePoint(first + 1);
            EXPECT_LT(std::hypot(eye[0] - p.x, eye[2] - p.z), 300.0f) << "beside its first point";
            EXPECT_GT(eye[1], p.y) << "above the road";
            // The camera looks down its -z axis (column 2), along the course.
            EXPECT_GT(-(m[2] * (q.x - p.x) + m[10] * (q.z - p.z)), 0.0f);
        }
    }
}

TEST(RaceSceneAreaData, TheBuiltInCamerasAreTheSourcesOnes) {
    for (int course = 0; course < 4; ++course) {
        nsToolkit::clCourseRoad road;
        std::string error;
        ASSERT_TRUE(road.Load(course + 1, &error)) << error;
        std::vector<std::array<float, 16>> const cameras =
            nsToolkit::AreaCameraPoses(road, nsToolkit::MAP_CITIES[course]);
        ASSERT_EQ(static_cast<int>(cameras.size()), AREA_DATA[course].count) << "run course_tables";
        for (std::size_t i = 0; i < cameras.size(); ++i) {
            for (int k = 0; k < 16; ++k) {
                ASSERT_EQ(cameras[i][static_cast<std::size_t>(k)], AREA_DATA[course].cameras[i][k])
                    << "course " << course + 1 << " area " << i << " differs from its source: run course_tables";
            }
        }
    }
}

}  // namespace
