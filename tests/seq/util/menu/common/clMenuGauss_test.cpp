// The menu blur's kernel: normalised for any dispersion, the default's figures, and the ends.
#include "seq/util/menu/common/clMenuGauss.h"

#include <gtest/gtest.h>

namespace {

// The array holds the centre weight and one side of a symmetric kernel, so each weight after the
// first stands for two taps. Eight stored weights give 1 + 2 * 7 = 15 taps.
float TapSum(clMenuGauss::tWeights const& w) {
    float sum = w[0];
    for (int k = 1; k < clMenuGauss::TAPS; ++k) {
        sum += 2.0f * w[static_cast<std::size_t>(k)];
    }
    return sum;
}

TEST(MenuGaussWeights, TheFifteenTapsSumToOneForAnyDispersion) {
    for (float const d : {0.5f, 1.0f, 7.0f, 20.0f, 1000.0f}) {
        EXPECT_NEAR(1.0f, TapSum(clMenuGauss::Weights(d)), 1e-6f) << d;
    }
}

TEST(MenuGaussWeights, DispersionSevenGivesTheDefaultKernel) {
    // Each entry is the centre scaled by exp(-k*k / (2 * 7 * 7)): at k = 7 that is exp(-0.5), and
    // 0.079549 * 0.60653 gives 0.048249.
    clMenuGauss::tWeights const expected = {0.079549f, 0.078742f, 0.076368f, 0.072569f,
                                            0.067566f, 0.061638f, 0.055093f, 0.048249f};
    clMenuGauss::tWeights const w = clMenuGauss::Weights(7.0f);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(expected[k], w[k], 1e-6f) << k;
    }
}

TEST(MenuGaussWeights, DispersionZeroKeepsOnlyTheCentreAndANegativeOneEqualsItsSize) {
    // A Gaussian formula would divide by zero here, so the centre must come out as exactly 1 and
    // the rest as exactly 0.
    clMenuGauss::tWeights const zero = clMenuGauss::Weights(0.0f);
    EXPECT_EQ(1.0f, zero[0]);
    for (std::size_t k = 1; k < zero.size(); ++k) {
        EXPECT_EQ(0.0f, zero[k]) << k;
    }
    EXPECT_EQ(clMenuGauss::Weights(7.0f), clMenuGauss::Weights(-7.0f));
}

}  // namespace
