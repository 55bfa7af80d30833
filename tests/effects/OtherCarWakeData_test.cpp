// Where new traffic appears as the player advances, and which lines it may take.
#include "effects/OtherCarWakeData.h"

#include <gtest/gtest.h>

namespace {

enum { CHICAGO, LONDON, SANFRANCISCO, NEWYORK };

struct stWakeCase {
    int course;
    int32_t coursePoint;
    int32_t expected;
};

TEST(OtherCarWakeData, SpawnPointFollowsTheRowsAndInterpolatesBetweenThem) {
    stWakeCase const cases[] = {
        {CHICAGO, 19, -1},        // before the first row
        {CHICAGO, 20, 205},       // on a row
        {CHICAGO, 40, 161},       // 193 + (130 - 193) x 5 / 10 = 161.5, truncated
        {CHICAGO, 106, 5},        // the next row has no traffic: the row's point holds
        {CHICAGO, 107, -1},       // a row without traffic
        {CHICAGO, 269, -1},
        {CHICAGO, 280, 123},      // a point held over a stretch
        {CHICAGO, 351, 0},
        {CHICAGO, 352, -1},
        {LONDON, 124, 1},
        {LONDON, 125, -1},
        {SANFRANCISCO, 98, 91},
        {SANFRANCISCO, 130, 38},  // 50 + (26 - 50) x 4 / 8
        {SANFRANCISCO, 141, -1},
        {NEWYORK, 0, -1},
        {NEWYORK, 4, 10},
        {NEWYORK, 5, -1},
        {NEWYORK, 87, 21},        // rising between rows: 7 + 37 x 2 / 5 = 21.8
        {NEWYORK, 175, 59},       // 99 + (25 - 99) x 7 / 13 = 59.15
        {NEWYORK, 300, 20},       // past the last row its point holds
        {-1, 40, -1},             // no such course
        {4, 40, -1},
    };
    for (stWakeCase const& c : cases) {
        EXPECT_EQ(GetWakePoint(c.course, c.coursePoint), c.expected)
            << "course " << c.course << " at point " << c.coursePoint;
    }
}

struct stLineCase {
    int course;
    int32_t coursePoint;
    int first;
    int count;
};

TEST(OtherCarWakeData, CandidateLinesDependOnCourseAndPoint) {
    stLineCase const cases[] = {
        {CHICAGO, 34, 4, 2},   {CHICAGO, 35, 0, 4},   {CHICAGO, 110, 0, 4}, {CHICAGO, 111, 4, 2},
        {LONDON, 0, 0, 1},     {LONDON, 300, 0, 1},   {SANFRANCISCO, 120, 0, 6},
        {NEWYORK, 69, 0, 4},   {NEWYORK, 70, 4, 2},   {NEWYORK, 110, 4, 2}, {NEWYORK, 111, 0, 4},
        {7, 50, 0, 0},
    };
    for (stLineCase const& c : cases) {
        stOtherCarLines const lines = GetCandidateLines(c.course, c.coursePoint);
        EXPECT_EQ(lines.first, c.first) << "course " << c.course << " at point " << c.coursePoint;
        EXPECT_EQ(lines.count, c.count) << "course " << c.course << " at point " << c.coursePoint;
    }
}

// The interpolation divides by the gap between thresholds.
TEST(OtherCarWakeData, RowThresholdsRiseStrictly) {
    int const expectedCounts[OTHER_CAR_COURSE_COUNT] = {20, 7, 6, 19};
    for (int course = 0; course < OTHER_CAR_COURSE_COUNT; ++course) {
        stWakeDataList const& list = WAKE_DATA_LIST[course];
        EXPECT_EQ(list.count, expectedCounts[course]);
        for (int i = 1; i < list.count; ++i) {
            EXPECT_LT(list.rows[i - 1].threshold, list.rows[i].threshold) << "course " << course << " row " << i;
        }
    }
}

}  // namespace
