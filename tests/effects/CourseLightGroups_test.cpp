// The street-light groups of the two night-lit courses.
#include "effects/CourseLightGroups.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Pins down the constant tables of street-light groups by checking value bounds, unique names, a
// few chosen rows and the per-course entries that refer to them. The tables are plain data, so no
// fixture is needed; rows are looked up by name, which keeps the checks independent of their
// order. Colours have four components, and black here means zero colour with a fourth component of
// 1.
bool IsBlack(float const (&colour)[4]) {
    return colour[0] == 0.0f && colour[1] == 0.0f && colour[2] == 0.0f && colour[3] == 1.0f;
}

// Linear search that returns the first group of that name, or null, which callers must rule out
// before reading the row.
stPointNodeGroup const* Find(stPointNodeGroup const* groups, int count, char const* name) {
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(groups[i].name, name) == 0) return &groups[i];
    }
    return nullptr;
}

TEST(CourseLightGroups, NewYorkColoursStayWithinTheirBounds) {
    int blackAmbient = 0;
    std::set<std::string> names;
    for (stPointNodeGroup const& group : POINT_NODE_GROUP_NEWYORK) {
        SCOPED_TRACE(group.name);
        EXPECT_TRUE(names.insert(group.name).second) << "named twice";
        EXPECT_TRUE(IsBlack(group.specular));
        blackAmbient += IsBlack(group.ambient) ? 1 : 0;
        EXPECT_EQ(group.ambient[3], 1.0f);
        EXPECT_EQ(group.diffuse[3], 1.0f);
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(group.diffuse[c], 0.0f);
            // The upper bound is inclusive and holds for diffuse only; ambient is just kept from
            // going negative.
            EXPECT_LE(group.diffuse[c], 0.8289f);
            EXPECT_GE(group.ambient[c], 0.0f);
        }
    }
    EXPECT_EQ(names.size(), 60u);
    // Of the 60 groups, 42 have black ambient, which leaves 18 with an ambient colour.
    EXPECT_EQ(blackAmbient, 42);
}

// A negative first diffuse value marks a row whose colours are not compared, only its range.
struct stTellingRow {
    char const* name;
    float diffuse[3];
    float ambient[3];
    int first, last;
};

TEST(CourseLightGroups, TellingRowsKeepTheirColoursAndRanges) {
    stTellingRow const rows[] = {
        {"A1_R08G07B04", {0.5131f, 0.4513f, 0.296f}, {0, 0, 0}, 190, 206},
        {"C10_R07G07B07", {0.7646f, 0.7365f, 0.6388f}, {0.2557f, 0.2396f, 0.2041f}, 107, 122},
        {"C18_R00G00B10", {0.0512f, 0.2749f, 0.3871f}, {0.2023f, 0.2377f, 0.2206f}, 192, 209},
        {"C2_R00G00B00", {-1, -1, -1}, {0, 0, 0}, 208, 1},
        {"B7_R04G08B8", {-1, -1, -1}, {0, 0, 0}, 70, 83},
    };
    for (stTellingRow const& row : rows) {
        stPointNodeGroup const* group = Find(POINT_NODE_GROUP_NEWYORK, POINT_NODE_GROUP_NEWYORK_COUNT, row.name);
        ASSERT_NE(group, nullptr) << row.name;
        // Ranges are compared as stored, even where first is above last, as in C2_R00G00B00 with
        // 208 and 1.
        EXPECT_EQ(group->first, row.first) << row.name;
        EXPECT_EQ(group->last, row.last) << row.name;
        if (row.diffuse[0] < 0.0f) continue;
        for (int c = 0; c < 3; ++c) {
            // Exact comparison without tolerance, so even a small change to a table value fails.
            EXPECT_EQ(group->diffuse[c], row.diffuse[c]) << row.name;
            EXPECT_EQ(group->ambient[c], row.ambient[c]) << row.name;
        }
    }
}

TEST(CourseLightGroups, OnlyChicagoAndNewYorkHaveStreetLights) {
    using namespace nsCourseLight;
    EXPECT_STREQ(POINT_LIGHT_DATA[0].model, "data/model/stage/chicago_other/light_RGB.bin");
    EXPECT_EQ(POINT_LIGHT_DATA[0].groupCount, 12);
    // A group count of 0 is what marks a course without street lights.
    EXPECT_EQ(POINT_LIGHT_DATA[1].groupCount, 0);
    EXPECT_EQ(POINT_LIGHT_DATA[2].groupCount, 0);
    EXPECT_STREQ(POINT_LIGHT_DATA[3].model, "data/model/stage/newyork_other/ny_light_RGB.bin");
    EXPECT_EQ(POINT_LIGHT_DATA[3].groupCount, 60);
    stPointNodeGroup const* l = Find(POINT_NODE_GROUP_CHICAGO, POINT_NODE_GROUP_CHICAGO_COUNT, "chikaL_R00G00B00");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->ambient[1], 0.0962f);
    EXPECT_EQ(l->last, 179);
}

}  // namespace
