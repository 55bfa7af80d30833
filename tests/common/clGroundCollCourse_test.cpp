// The ground files written from the course geometry answer, at points the race engine puts on
// its roads, the road height the engine drives on.
#include "common/clGroundColl.h"

#include "toolkit/CourseGeometry.h"
#include "toolkit/CourseRoadPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(std::string const& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The two layers of a city as the sample tree holds them: the hit layer with its walls, and the
// drop-shadow layer without them (none for New York).
struct stCityGround {
    std::vector<uint8_t> hit;
    std::vector<uint8_t> shadow;
    stGroundCollFile hitView;
    stGroundCollFile shadowView;
};

TEST(CourseGround, HeightUnderTheEnginesRoadPointsIsTheEnginesRoadHeight) {
    int const perCity = 2500;  // 10 000 points over the four cities
    for (int city = 1; city <= 4; ++city) {
        nsToolkit::stCourse course;
        std::string error;
        ASSERT_TRUE(nsToolkit::LoadCourse(city, &course, &error)) << error;
        stCityGround ground;
        ground.hit = Bytes(nsToolkit::MakeCourseGroundFile(course, true));
        ASSERT_TRUE(clGroundColl::mapping(ground.hit, &ground.hitView, &error)) << error;
        bool const hasShadow = city != 4;
        if (hasShadow) {
            ground.shadow = Bytes(nsToolkit::MakeCourseGroundFile(course, false));
            ASSERT_TRUE(clGroundColl::mapping(ground.shadow, &ground.shadowView, &error)) << error;
        }
        clGroundColl::setGround(&ground.hitView, hasShadow ? &ground.shadowView : nullptr);
        int missing = 0;
        int wrong = 0;
        int kerbEdges = 0;
        int shadowFound = 0;
        for (nsToolkit::stTrackedRoadPoint const& p : nsToolkit::CourseRoadPoints(city, perCity)) {
            stVector3 const point{p.x, p.y, p.z};
            float height = 0.0f;
            bool const found = clGroundColl::chkPointHeightDifference(
                clGroundColl::LAYER_HIT, &point, 2.0f, &height, nullptr, nullptr, nullptr);
            // Within 100 mm of a kerb's edge the ground may draw the edge a few centimetres
            // away from where the engine puts it: either side's height is the road's.
            bool const nearKerbEdge = std::fabs(p.yBeside[0] - p.y) > 0.05f ||
                                      std::fabs(p.yBeside[1] - p.y) > 0.05f;
            bool const right = found && (std::fabs(height - p.y) <= 0.05f ||
                                         (nearKerbEdge && (std::fabs(height - p.yBeside[0]) <= 0.05f ||
                                                           std::fabs(height - p.yBeside[1]) <= 0.05f)));
            missing += found ? 0 : 1;
            kerbEdges += nearKerbEdge ? 1 : 0;
            if (!right && ++wrong <= 5) {
                ADD_FAILURE() << "city " << city << " at odometer " << p.odometer << " mm, lateral "
                              << p.lateral << " mm: "
                              << (found ? "ground at " + std::to_string(height) : "no ground")
                              << ", the engine's road at " << p.y;
            }
            float shadowHeight = 0.0f;
            shadowFound += clGroundColl::chkPointHeightDifference(
                clGroundColl::LAYER_DROP_SHADOW, &point, 2.0f, &shadowHeight, nullptr, nullptr,
                nullptr);
        }
        EXPECT_EQ(wrong, 0) << "city " << city;
        // Kerb edges are narrow bands beside the road: most points lie away from them.
        EXPECT_LT(kerbEdges, perCity / 20) << "city " << city;
        EXPECT_EQ(missing, 0) << "city " << city;
        // The drop-shadow layer holds the same road, without walls; New York has none.
        EXPECT_EQ(shadowFound, hasShadow ? perCity : 0) << "city " << city;
        clGroundColl::setGround(nullptr, nullptr);
    }
}

}  // namespace
