/*
 * Checks the two random sources against a Boost mt19937 given the same seed, so a change in how
 * draws become values shows up as a wrong number. A clMTRandom object keeps its own sequence and
 * gives values from min to max with both ends, while Rand draws from one shared generator and its
 * Get leaves max out. Tests that draw from Rand therefore call SetSeed first, or their values
 * would depend on what ran before.
 */
#include "common/Rand.h"
#include "common/clMTRandom.h"

#include <boost/random/mersenne_twister.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

std::vector<int> Draws(clMTRandom& random, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(random());
    }
    return values;
}

TEST(clMTRandom, GeneratorIsTheStandardMT19937) {
    boost::random::mt19937 reference(5489U);
    EXPECT_EQ(3499211612U, reference());
}

TEST(clMTRandom, FixedSeedGivesTheKnownFirstValuesOfARangeOfTen) {
    clMTRandom random(0, 9, 5489U);
    // The first draw for seed 5489 is 3499211612; divided by 2^21 that is 1668, and 1668 mod 10
    // gives the leading 8.
    EXPECT_EQ((std::vector<int>{8, 7, 5, 0, 0, 4, 0, 2}), Draws(random, 8));
}

TEST(clMTRandom, RangeOfTenTakesBitsAboveTheTwentyFirst) {
    // The scale factor for ten values is 2^21, so each value is (x >> 21) mod 10.
    boost::random::mt19937 reference(1234U);
    clMTRandom random(0, 9, 1234U);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(static_cast<int>((reference() / 2097152U) % 10U), random());
    }
}

TEST(clMTRandom, PowerOfTwoRangeUsesTheTopBits) {
    // 2^31 / 4 = 2^29: values are the draw divided by 2^29, mod 4, shifted by min.
    boost::random::mt19937 reference(77U);
    clMTRandom random(-2, 1, 77U);
    for (int i = 0; i < 100; ++i) {
        // The shift leaves 0 to 7 and mod 4 drops the highest bit. The cast comes before the
        // subtraction so that a signed number goes below zero.
        ASSERT_EQ(static_cast<int>((reference() >> 29) % 4U) - 2, random());
    }
}

TEST(clMTRandom, SameSeedRepeatsTheSequence) {
    clMTRandom first(100, 200, 42U);
    clMTRandom second(100, 200, 42U);
    EXPECT_EQ(Draws(first, 50), Draws(second, 50));
}

TEST(clMTRandom, DegenerateRangeAlwaysGivesMin) {
    clMTRandom equal(3, 3);
    clMTRandom reversed(7, 2, 1U);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(3, equal());
        EXPECT_EQ(7, reversed());
    }
}

TEST(clMTRandom, ValuesCoverTheRangeWithBothEnds) {
    clMTRandom coin(0, 1);
    clMTRandom die(1, 6, 99U);
    std::set<int> coinSeen;
    std::set<int> dieSeen;
    for (int i = 0; i < 1000; ++i) {
        coinSeen.insert(coin());
        int const face = die();
        ASSERT_GE(face, 1);
        ASSERT_LE(face, 6);
        dieSeen.insert(face);
    }
    EXPECT_EQ((std::set<int>{0, 1}), coinSeen);
    EXPECT_EQ(6U, dieSeen.size());
}

TEST(clMTRandom, FullIntegerRangeStaysDefined) {
    // The number of values, 2^32, wraps to 0 in 32 bits and could not serve as a divisor. The
    // first draw, 3499211612, plus 2^31 wraps to 1351727964.
    clMTRandom random(INT_MIN, INT_MAX, 5489U);
    boost::random::mt19937 reference(5489U);
    // All 2^32 values: the draw itself, shifted by min.
    EXPECT_EQ(static_cast<int>(reference() + 0x80000000U), random());
}

TEST(Rand, GetNeverReturnsMax) {
    Rand::SetSeed(1U);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        seen.insert(Rand::Get(0, 2));
    }
    EXPECT_EQ((std::set<int>{0, 1}), seen);
}

TEST(Rand, EqualBoundsGiveMinWithoutDrawing) {
    Rand::SetSeed(2024U);
    int const fresh = Rand::Get(0, 1000000);
    Rand::SetSeed(2024U);
    // Had either equal-bounds call taken a draw, the last Get would use a later one and not match
    // fresh.
    EXPECT_EQ(5, Rand::Get(5, 5));
    EXPECT_FLOAT_EQ(1.0F, Rand::GetFloat(1.0F, 1.0F));
    EXPECT_EQ(fresh, Rand::Get(0, 1000000));
}

TEST(Rand, GetTakesTheLowThirtyOneBitsOfTheGenerator) {
    Rand::SetSeed(5489U);
    boost::random::mt19937 reference(5489U);
    for (int i = 0; i < 100; ++i) {
        // The first draw, 3499211612, loses its top bit and becomes 1351727964; mod 1000 is 964,
        // plus 10 gives 974.
        ASSERT_EQ(static_cast<int>((reference() & 0x7fffffffU) % 1000U) + 10, Rand::Get(10, 1010));
    }
}

TEST(Rand, ScaleDrawFloatFoldsTheTopDrawAndRoundsTheNextToMax) {
    EXPECT_EQ(0.0F, Rand::ScaleDrawFloat(0U, 0.0F, 1.0F));
    EXPECT_EQ(0.0F, Rand::ScaleDrawFloat(2147483647U, 0.0F, 1.0F));
    // 2147483646 / 2147483647 lies closer to 1 than to the next float below, so the result can
    // reach max.
    EXPECT_EQ(1.0F, Rand::ScaleDrawFloat(2147483646U, 0.0F, 1.0F));
    EXPECT_EQ(0.5F, Rand::ScaleDrawFloat(1073741824U, 0.0F, 1.0F));
    EXPECT_EQ(-1.0F, Rand::ScaleDrawFloat(1073741824U, -2.0F, 0.0F));
}

TEST(Rand, GetFloatStaysBetweenTheBounds) {
    Rand::SetSeed(7U);
    for (int i = 0; i < 1000; ++i) {
        float const value = Rand::GetFloat(2.0F, 3.0F);
        ASSERT_GE(value, 2.0F);
        ASSERT_LE(value, 3.0F);
    }
}

}  // namespace
