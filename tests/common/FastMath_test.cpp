#include "common/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>

class FastMath : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fastmath_init(); }
};

TEST_F(FastMath, SineAtQuarterTurns) {
    EXPECT_EQ(0.0f, fsin(0.0f));
    EXPECT_EQ(fast_sin_table[16384], fsin(static_cast<float>(M_PI / 2)));
    EXPECT_NEAR(1.0f, fsin(static_cast<float>(M_PI / 2)), 1e-6f);
    EXPECT_EQ(fast_sin_table[49152], fsin(static_cast<float>(-M_PI / 2)));
}

TEST_F(FastMath, SineStaysWithinTheTableErrorOverSeveralTurns) {
    // One entry spans 2 pi / 65536 radians and the nearest entry is off by at most half of that;
    // the single-precision index arithmetic adds a few hundredths of an entry at |x| = 20.
    double const bound = 0.6 * 2.0 * M_PI / 65536.0;
    for (double x = -20.0; x <= 20.0; x += 0.000731) {
        ASSERT_NEAR(std::sin(static_cast<float>(x)), fsin(static_cast<float>(x)), bound) << x;
    }
}

TEST_F(FastMath, SquareRootOfExactValues) {
    EXPECT_EQ(2.0f, fsqrt(4.0f));
    EXPECT_EQ(0.5f, fsqrt(0.25f));
    EXPECT_NEAR(1.4142135f, fsqrt(2.0f), 1e-6f);
    EXPECT_EQ(0.0f, fsqrt(0.0f));
}

TEST_F(FastMath, SquareRootStaysWithinTheTableErrorOverTheNormalRange) {
    // 15 mantissa bits select the entry: relative error below 2^-16.
    for (double x = 1e-30; x < 1e30; x *= 1.0137) {
        float const f = static_cast<float>(x);
        ASSERT_NEAR(1.0, fsqrt(f) / std::sqrt(f), 1.6e-5) << x;
    }
}
