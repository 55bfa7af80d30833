// The profile ring's places and its course-rank badge, without drawing.
#include "seq/check_profile/cl2DMenuForCarDisp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nsProfile::cl2DMenuForCarDisp;

// Checks the ring's static helpers without building a ring. A car id goes through RING_ORDER to a
// place, and RingPlace turns place and radius into a point on the plane y = 0; BadgeImage
// separately turns a player's four course ranks into an image number.
TEST(ProfileRing, EachCarStandsAtItsPlaceOnTheRing) {
    // Car id -> angle in degrees.
    struct stCase {
        int car;
        float degrees;
    } const cases[] = {{1, -90}, {3, -45}, {5, 0}, {7, 45}, {8, 90}, {6, 135}, {4, 180}, {2, 225}};
    float const radius = 80.0f;
    for (auto const& c : cases) {
        // Car ids start at 1 and the table at 0, so car 8 reads entry 7.
        int const place = cl2DMenuForCarDisp::RING_ORDER[static_cast<std::size_t>(c.car - 1)];
        std::array<float, 3> const at = cl2DMenuForCarDisp::RingPlace(radius, place);
        float const a = c.degrees * 3.14159265f / 180.0f;
        // Car 1 at -90 degrees gives x = 0 and z = -80; the tolerance absorbs the rounding of the
        // cosine.
        EXPECT_NEAR(radius * std::cos(a), at[0], 1e-3f) << "car " << c.car;
        EXPECT_FLOAT_EQ(0.0f, at[1]);
        EXPECT_NEAR(radius * std::sin(a), at[2], 1e-3f) << "car " << c.car;
    }
}

TEST(ProfileRing, WithRadius0EveryCarStandsAtTheOrigin) {
    for (int place = 0; place < 8; ++place) {
        std::array<float, 3> const at = cl2DMenuForCarDisp::RingPlace(0.0f, place);
        // A sum of absolute values is zero only if each coordinate is, so opposite signs cannot
        // cancel.
        EXPECT_FLOAT_EQ(0.0f, std::fabs(at[0]) + std::fabs(at[1]) + std::fabs(at[2])) << place;
    }
}

TEST(ProfileRing, TheBadgeShowsTheBestCourseRank) {
    struct stCase {
        char const* name;
        std::array<int, 4> ranks;
        int badge;
    } const cases[] = {
        {"ranks 3, 0, 9, 5: 0 and 9 count as unranked", {3, 0, 9, 5}, 787},
        {"rank 1 on one course", {0, 0, 1, 0}, 785},
        {"rank 8 alone", {8, 0, 0, 0}, 792},
        {"no rank anywhere keeps the placeholder", {0, 0, 0, 0}, 458},
        {"a negative rank counts as none", {-3, 0, 0, 0}, 458},
    };
    for (auto const& c : cases) {
        stGhostPinPlayerData record;
        for (std::size_t i = 0; i < 4; ++i) record.m_trail[i].m_skill = static_cast<int8_t>(c.ranks[i]);
        // A ranked badge is 784 plus the lowest rank from 1 to 8: ranks 3, 0, 9, 5 leave 3 and 5,
        // so 787.
        EXPECT_EQ(c.badge, cl2DMenuForCarDisp::BadgeImage(record)) << c.name;
    }
}

}  // namespace
