// The nitro blur on the software renderer: its fade pass by pass, the streaks it draws at the
// picture's border while the centre stays sharp, and a new burn that starts clean.
// GL_TEST_PICTURES=DIR keeps the pictures.
#include "effects/clBlur.h"

#include "common/clShaderObject.h"
#include "effects/PostEffectTest.h"
#include "support/GLCallRecorder.h"

#include <algorithm>

namespace {

using namespace nsPostEffectTest;

class NitroBlurTest : public clPostEffectTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(clPostEffectTest::SetUp());
        Build(1);
    }
    static clBlur& blur() { return effects().GetBlur(); }
};

// Pixels of row y, between x0 and x1, that lie strictly between 10 % and 90 % of a black-to-white step.
int EdgeWidth(RgbaImage const& image, int y, int x0, int x1) {
    int width = 0;
    for (int x = x0; x < x1; ++x) {
        int const l = Luma(image.at(x, y));
        width += (l > 25 && l < 230) ? 1 : 0;
    }
    return width;
}

TEST_F(NitroBlurTest, AFinishingBlurFadesByPointNinePerPassAndItsLastPassDrawsWithZero) {
    GLuint const scene = effects().GetSceneBuffer()->getColorTexture();
    GLint const blurAlpha = clShaderManager::getInstance()->getShader(SHADER_BLUR)->getLocation(3);
    blur().SetNitroBlur(1.0f);
    blur().Draw(static_cast<int>(scene));
    blur().Finish(true);
    float expected = 0.95f;
    EXPECT_EQ(blur().GetFade(), expected);
    for (int pass = 1; pass < 200 && blur().IsActive(); ++pass) {
        ScopedGLCallRecorder recorder(true);
        blur().Draw(static_cast<int>(scene));
        expected *= 0.9f;
        if (expected >= 0.001f) {
            EXPECT_FLOAT_EQ(blur().GetFade(), expected) << pass;
            EXPECT_FALSE(blur().IsClearPending()) << pass;
            continue;
        }
        EXPECT_EQ(blur().GetFade(), 0.0f) << pass;
        EXPECT_TRUE(blur().IsClearPending());
        std::vector<std::string> const sent = recorder->named("glUniform1f");
        EXPECT_NE(std::find(sent.begin(), sent.end(), GLCall("glUniform1f", blurAlpha, 0.0f)), sent.end())
            << "the last pass draws without the previous image";
    }
    EXPECT_FALSE(blur().IsActive());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A black-to-white step across the picture at x (a share of the width).
std::function<void()> Step(float x) {
    return [x] {
        DrawRect(0.0f, 0.0f, x, 1.0f, 0.0f);
        DrawRect(x, 0.0f, 1.0f, 1.0f, 1.0f);
    };
}

TEST_F(NitroBlurTest, ABurnStreaksAnEdgeNearTheBorderWhileAnEdgeAtTheCentreStaysSharp) {
    struct stCase {
        char const* name;
        float edge;
        int x0, x1;  // where the step's ramp is measured
    };
    for (stCase const c : {stCase{"border", 0.15f, 0, W / 3}, stCase{"centre", 0.5f, W / 3, 2 * W / 3}}) {
        Build(1);
        RgbaImage const sharp = Frame(Step(c.edge));
        effects().SetBlurParameter(1.0f, 1.0f);
        RgbaImage blurred;
        for (int frame = 0; frame < 30; ++frame) blurred = Frame(Step(c.edge));
        Keep(sharp, std::string("nitro_blur_") + c.name + "_off");
        Keep(blurred, std::string("nitro_blur_") + c.name + "_30_frames");
        int const before = EdgeWidth(sharp, H / 2, c.x0, c.x1);
        int const after = EdgeWidth(blurred, H / 2, c.x0, c.x1);
        EXPECT_LE(before, 1) << c.name;
        if (c.edge < 0.5f) {
            EXPECT_GE(after, 4 * std::max(before, 1)) << "the streaks widen the edge several-fold";
        } else {
            EXPECT_LE(after, 2) << "the centre stays sharp";
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The old burn's streaks of a bright edge must not show over a new, even grey picture: on the
// first frame of the next burn, whichever of the alternating frames it starts on, the picture is
// that grey.
TEST_F(NitroBlurTest, TheFirstFrameOfANewBurnShowsNothingOfTheLastOne) {
    for (int parity = 0; parity < 2; ++parity) {
        Build(1);
        effects().SetBlurParameter(1.0f, 1.0f);
        for (int frame = 0; frame < 20; ++frame) Frame(Step(0.15f));
        effects().SetBlurParameter(0.0f, 1.0f);
        auto const grey = [] { DrawRect(0.0f, 0.0f, 1.0f, 1.0f, 0.5f); };
        for (int frame = 0; frame < 3 + parity; ++frame) Frame(grey);
        effects().SetBlurParameter(1.0f, 1.0f);
        RgbaImage const first = Frame(grey);
        Keep(first, "nitro_blur_new_burn_" + std::to_string(parity));
        int worst = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) worst = std::max(worst, std::abs(first.at(x, y).r - 128));
        }
        EXPECT_LE(worst, 3) << "frame parity " << parity;
    }
}

// Frames may go by without being drawn while the nitro burns, and the scene drawn next may be
// another one. The first frames drawn then show their own scene, not the streaks of the scene
// drawn before the pause: whether the sky glow runs too, and whichever of the alternating frames
// the pause ends on.
TEST_F(NitroBlurTest, TheFramesDrawnAfterUndrawnFramesShowNothingOfTheSceneBeforeThem) {
    for (bool const glow : {false, true}) {
        for (int gap = 4; gap < 6; ++gap) {
            Build(1);
            effects().SetBloomParameter(glow, 4.0f, 8.0f, 0.25f, 0.7f, 2.0f, 1.0f, {1.0f, 0.95f, 0.85f});
            effects().SetBlurParameter(1.0f, 1.0f);
            for (int frame = 0; frame < 20; ++frame) Frame(Step(0.15f));
            for (int frame = 0; frame < gap; ++frame) effects().Update(0, {1.0f, 0.0f, 0.0f});
            for (int frame = 0; frame < 2; ++frame) {
                RgbaImage const drawn = Frame([] { DrawRect(0.0f, 0.0f, 1.0f, 1.0f, 0.5f); });
                std::string const name = std::string(glow ? "glow_" : "") + "gap_" + std::to_string(gap) + "_frame_" +
                                         std::to_string(frame);
                Keep(drawn, "nitro_blur_after_pause_" + name);
                int worst = 0;
                for (int y = 0; y < H; ++y) {
                    for (int x = 0; x < W; ++x) worst = std::max(worst, std::abs(drawn.at(x, y).r - 128));
                }
                EXPECT_LE(worst, 3) << name;
            }
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A picture bright to its edges, through a steady burn: the streaks are as bright at the edges and
// corners as in the middle, with no border colour smeared in.
TEST_F(NitroBlurTest, ABurnOverAPictureBrightToTheEdgesKeepsItsEdgesAsBright) {
    effects().SetBlurParameter(1.0f, 1.0f);
    RgbaImage picture;
    for (int frame = 0; frame < 20; ++frame) picture = Frame([] { DrawRect(0.0f, 0.0f, 1.0f, 1.0f, 0.9f); });
    Keep(picture, "nitro_blur_bright_to_the_edges");
    EXPECT_LE(EdgeOffMiddle(picture, Luma), 3);
}

}  // namespace
