// The sky glow's Gaussian weights and the camera position its sky program is given.
#include "effects/clBloom.h"
#include "effects/clMultiSampling.h"

#include <gtest/gtest.h>

namespace {

// The weights hold one half of a symmetric bell: index 0 is the centre tap and index i stands for
// the taps i steps away on both sides, which is why the sum below doubles them.
TEST(GlowWeights, ForEveryDispersionTheTapsSumToOneAndFallWithDistance) {
    for (float const dispersion : {0.5f, 5.0f, 6.0f, 20.0f}) {
        float w[clMultiSampling::WEIGHT_COUNT] = {};
        clMultiSampling::ComputeWeights(dispersion, w);
        double sum = w[0];
        for (int i = 1; i < clMultiSampling::WEIGHT_COUNT; ++i) {
            sum += 2.0 * w[i];
            EXPECT_LT(w[i], w[i - 1]) << "dispersion " << dispersion << " tap " << i;
        }
        EXPECT_NEAR(sum, 1.0, 1e-6) << dispersion;
    }
    float narrow[clMultiSampling::WEIGHT_COUNT] = {};
    float wide[clMultiSampling::WEIGHT_COUNT] = {};
    clMultiSampling::ComputeWeights(0.5f, narrow);
    clMultiSampling::ComputeWeights(20.0f, wide);
    EXPECT_GT(narrow[0], 0.75f) << "a narrow bell keeps most on the centre tap";
    // A completely flat spread over fifteen taps would give about 0.067 each, so 0.1 leaves only a
    // little room above that.
    EXPECT_LT(wide[0], 0.1f) << "a wide one spreads it over all fifteen";
}

TEST(GlowWeights, TheGlowStartsWithTheWeightsOfDispersionFive) {
    clMultiSampling blur;
    float five[clMultiSampling::WEIGHT_COUNT] = {};
    clMultiSampling::ComputeWeights(5.0f, five);
    for (int i = 0; i < clMultiSampling::WEIGHT_COUNT; ++i) EXPECT_FLOAT_EQ(blur.GetWeights()[i], five[i]) << i;
    EXPECT_EQ(blur.GetTapCount(), 16);
}

TEST(GlowCamera, TheCameraIsTheInverseViewsTranslationAndTheOriginForASingularView) {
    clMatrix44f view = clMatrix44f::Identity();
    view[12] = -100.0f;  // a camera at (100, -20, 7): the view moves the world the other way
    view[13] = 20.0f;
    view[14] = -7.0f;
    clVector3f const camera = clBloom::CameraPosition(view);
    EXPECT_FLOAT_EQ(camera.x, 100.0f);
    EXPECT_FLOAT_EQ(camera.y, -20.0f);
    EXPECT_FLOAT_EQ(camera.z, 7.0f);
    clMatrix44f flat = view;
    // Mathematically this matrix still has an inverse, and it would put the camera at (10000,
    // -2000, 700). The determinant of 0.01 * 0.01 * 0.01 is small enough to count as singular, so
    // the origin is expected.
    flat[0] = flat[5] = flat[10] = 0.01f;  // determinant 1e-6
    clVector3f const none = clBloom::CameraPosition(flat);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
}

}  // namespace
