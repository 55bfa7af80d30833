// The menu blur drawn under Xvfb: a captured black and white edge shown sharp, blurred into a
// ramp, shown again without a new capture; the weights reach the shaders only at a blurred draw.
#include "seq/util/menu/common/clMenuGauss.h"

#include "common/clShaderManager.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include "support/GLCallRecorder.h"
#include "support/GLTestWindow.h"
#include "support/SpriteTestImages.h"

#include <GL/glew.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;

// The two framebuffer rows of the blur are replaced with window-sized ones for the length of a
// test, so that captures and read-back pictures can be compared pixel by pixel.
class MenuGaussTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        EnsureSpriteShaders();
        // The test brings its own manager, so none may be left over from elsewhere.
        ASSERT_EQ(clFrameBufferObjectManager::getInstance(), nullptr);
        // The parameter rows are global. These copies let TearDown put them back.
        m_saved_capture = *GetFramBufferObjectParam(FBO_MENU_GAUSS);
        m_saved_blur = *GetFramBufferObjectParam(FBO_MENU_GAUSS_HALF);
        // The screen of this test is the window.
        stFrameBufferObjectParam capture = m_saved_capture;
        capture.width = W;
        capture.height = H;
        stFrameBufferObjectParam blur = m_saved_blur;
        blur.width = W / 2;
        blur.height = H / 2;
        ASSERT_TRUE(SetFramBufferObjectParam(FBO_MENU_GAUSS, capture));
        ASSERT_TRUE(SetFramBufferObjectParam(FBO_MENU_GAUSS_HALF, blur));
        // The manager is created only after both rows have changed and destroyed before they are
        // restored, so it lives entirely with the window's sizes.
        new clFrameBufferObjectManager();
    }
    void TearDown() override {
        clShader::unbind();
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        SetFramBufferObjectParam(FBO_MENU_GAUSS, m_saved_capture);
        SetFramBufferObjectParam(FBO_MENU_GAUSS_HALF, m_saved_blur);
        // A test that leaves a framebuffer bound fails here instead of disturbing the next one.
        EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
        GLTest::TearDown();
    }

    // The owner's background: black on the left half, white on the right.
    static void CaptureEdge(clMenuGauss& gauss) { Capture(gauss, 0.0f, 1.0f); }
    static void Capture(clMenuGauss& gauss, float left, float right) {
        // The whole buffer is cleared to the right value and then its left half, cut out by the
        // scissor, to the left value; glClear respects the scissor. Equal values give a plain
        // picture. Scissor test and clear colour are reset before End, so they do not affect later
        // drawing.
        gauss.Begin();
        glClearColor(right, right, right, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, W / 2, H);
        glClearColor(left, left, left, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_TRUE(gauss.End());
    }
    RgbaImage Shown(clMenuGauss& gauss, std::string const& name) {
        // The window is red, a colour no capture here contains, so a spot that the draw misses or
        // lets through stands out in the comparison.
        ClearWindow(1.0f, 0.0f, 0.0f, 1.0f);
        gauss.Draw();
        RgbaImage shot = ReadPixels(0, 0, W, H);
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
            shot.SavePPM(std::string(dir) + "/" + name + ".ppm");
        }
        return shot;
    }
    // This is the picture CaptureEdge should give. All its rows are equal, so the bottom-up order
    // of read-back rows makes no difference.
    static RgbaImage Edge() {
        RgbaImage edge;
        edge.width = W;
        edge.height = H;
        edge.pixels.resize(static_cast<std::size_t>(4 * W * H));
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                std::uint8_t const v = x < W / 2 ? 0 : 255;
                std::size_t const i = static_cast<std::size_t>(4 * (y * W + x));
                edge.pixels[i] = edge.pixels[i + 1] = edge.pixels[i + 2] = v;
                edge.pixels[i + 3] = 255;
            }
        }
        return edge;
    }
    // The weights a shader row holds now.
    static std::vector<float> UniformWeights(emShaderID id) {
        clShader const shader(id);
        // The location is checked at the end: -1 would mean the program has no active uniform of
        // that name, and the vector would hold only its initial zeros.
        GLint const at = glGetUniformLocation(shader.getProgram(), "weight");
        std::vector<float> w(clMenuGauss::TAPS);
        for (int k = 0; k < clMenuGauss::TAPS; ++k) {
            // Each array element has a location of its own, so the name is built with its index,
            // as in "weight[3]".
            std::string const name = "weight[" + std::to_string(k) + "]";
            glGetUniformfv(shader.getProgram(), glGetUniformLocation(shader.getProgram(), name.c_str()),
                           &w[static_cast<std::size_t>(k)]);
        }
        EXPECT_GE(at, 0);
        return w;
    }
    static std::vector<float> AsVector(clMenuGauss::tWeights const& w) { return {w.begin(), w.end()}; }

    stFrameBufferObjectParam m_saved_capture{};
    stFrameBufferObjectParam m_saved_blur{};
};

TEST_F(MenuGaussTest, AtAlphaZeroTheCaptureIsShownPixelForPixelWithoutShaderOrBlurBuffer) {
    clMenuGauss gauss;
    CaptureEdge(gauss);
    int const side = gauss.getBlur().getSide();
    RgbaImage shot;
    {
        // The recorder starts after the capture and lives only for this block, so only the calls
        // of the draw are counted.
        ScopedGLCallRecorder gl(true);
        shot = Shown(gauss, "menu_gauss_alpha_0");
        EXPECT_EQ(0, gl->count("glUseProgram")) << "no shader is bound";
    }
    EXPECT_EQ(0, CountDifferentPixels(Edge(), shot, 0));
    EXPECT_EQ(side, gauss.getBlur().getSide()) << "the blur buffer is not touched";
    // The weights are still waiting to be sent, as no blurred draw has taken place.
    EXPECT_TRUE(gauss.isWeightsChanged());
}

TEST_F(MenuGaussTest, AtAlphaOneTheEdgeBecomesAMonotonicRampOverManyPixels) {
    clMenuGauss gauss;
    gauss.SetAlpha(1.0f);
    CaptureEdge(gauss);
    RgbaImage const shot = Shown(gauss, "menu_gauss_edge_blurred");
    // -1 stands for "not reached yet", so each position keeps the first column where the level is
    // met.
    int rise10 = -1;
    int rise90 = -1;
    // Up to three quarters across: the buffers' clamp mode lets the blur take in the black border
    // near the window's edges.
    for (int x = 1; x < 3 * W / 4; ++x) {
        int const v = shot.at(x, H / 2).r;
        // A fall of one level between neighbours is accepted as rounding.
        ASSERT_GE(v + 1, shot.at(x - 1, H / 2).r) << "not monotonic at x " << x;
        // 26 and 230 are about 10 % and 90 % of 255. A sharp edge would reach both in the same
        // column, so the distance between them measures the blur.
        if (rise10 < 0 && v >= 26) {
            rise10 = x;
        }
        if (rise90 < 0 && v >= 230) {
            rise90 = x;
        }
    }
    ASSERT_GE(rise10, 0);
    ASSERT_GE(rise90, 0);
    EXPECT_GE(rise90 - rise10, 8) << "10 % at " << rise10 << ", 90 % at " << rise90;
    EXPECT_LT(rise10, W / 2);
    EXPECT_GT(rise90, W / 2);
    EXPECT_FALSE(gauss.isWeightsChanged());
}

TEST_F(MenuGaussTest, ADispersionChangeReachesBothShadersAtTheNextBlurredDrawOnly) {
    clMenuGauss gauss;
    gauss.SetAlpha(1.0f);
    CaptureEdge(gauss);
    Shown(gauss, "menu_gauss_first");
    // No dispersion has been set yet, so this also shows that a new object starts with 7. The
    // values are compared exactly.
    std::vector<float> const seven = AsVector(clMenuGauss::Weights(7.0f));
    EXPECT_EQ(seven, UniformWeights(SHADER_MULTI_SAMPLE_16_V));
    EXPECT_EQ(seven, UniformWeights(SHADER_MULTI_SAMPLE_16_H));

    gauss.SetDispersion(0.0f);
    EXPECT_TRUE(gauss.isWeightsChanged());
    EXPECT_EQ(seven, UniformWeights(SHADER_MULTI_SAMPLE_16_V)) << "not before a draw";
    // Going back to alpha 0 puts a sharp draw between the change and its use. The shaders must
    // keep the old weights and the change must stay pending.
    gauss.SetAlpha(0.0f);
    Shown(gauss, "menu_gauss_sharp_between");
    EXPECT_EQ(seven, UniformWeights(SHADER_MULTI_SAMPLE_16_H)) << "not at a sharp draw";
    EXPECT_TRUE(gauss.isWeightsChanged());

    gauss.SetAlpha(1.0f);
    RgbaImage const shot = Shown(gauss, "menu_gauss_dispersion_0");
    std::vector<float> const none = AsVector(clMenuGauss::Weights(0.0f));
    EXPECT_EQ(none, UniformWeights(SHADER_MULTI_SAMPLE_16_V));
    EXPECT_EQ(none, UniformWeights(SHADER_MULTI_SAMPLE_16_H));
    EXPECT_FALSE(gauss.isWeightsChanged());
    // No blur at dispersion 0: only the four columns that a half-size copy smears differ.
    EXPECT_LE(CountDifferentPixels(Edge(), shot, 4), 4 * H);
}

TEST_F(MenuGaussTest, DrawWithoutANewCaptureShowsTheLastCaptureAgain) {
    clMenuGauss gauss;
    CaptureEdge(gauss);
    RgbaImage const first = Shown(gauss, "menu_gauss_captured");
    // Shown clears the window to red first, so the second picture cannot be what the first draw
    // left there.
    RgbaImage const again = Shown(gauss, "menu_gauss_again");
    EXPECT_EQ(0, CountDifferentPixels(first, again, 0));
    EXPECT_EQ(0, CountDifferentPixels(Edge(), again, 0));
}

TEST_F(MenuGaussTest, TheSharpCopyIsOpaqueAfterABlurredDrawUnderTheCallersBlending) {
    clMenuGauss gauss;
    gauss.SetAlpha(0.5f);
    CaptureEdge(gauss);
    // The draw at half alpha comes first so that anything it leaves behind would show in the sharp
    // copy that follows.
    Shown(gauss, "menu_gauss_half");
    gauss.SetAlpha(0.0f);
    clRenderState* const rs = clRenderState::getInstance();
    // Push and Pop enclose the caller's blending, so it ends with this test. Setup is called after
    // the state is set, before the draw.
    rs->Push();
    stColorState color = rs->GetColorState();
    color.b.is_color_blend = 1;
    color.blend_func_src = GL_SRC_ALPHA;
    color.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    rs->SetColorState(color);
    rs->Setup();
    RgbaImage const shot = Shown(gauss, "menu_gauss_sharp_after_half");
    rs->Pop();
    // A copy blended at half strength would turn the black half to about 128 in red, far beyond
    // the tolerance of 1.
    EXPECT_EQ(0, CountDifferentPixels(Edge(), shot, 1)) << "the red window must not show through";
}

TEST_F(MenuGaussTest, AnEarlierPictureDoesNotShowThroughTheBlurredCopy) {
    clMenuGauss gauss;
    gauss.SetAlpha(0.5f);
    Capture(gauss, 1.0f, 1.0f);
    Shown(gauss, "menu_gauss_white_1");
    Shown(gauss, "menu_gauss_white_2");  // both sides of the blur buffer have held white
    // With black everywhere in the new capture, any brightness at the centre would be left over
    // from the white pictures.
    Capture(gauss, 0.0f, 0.0f);
    RgbaImage const shot = Shown(gauss, "menu_gauss_black_after_white");
    EXPECT_TRUE(PixelNear(shot.at(W / 2, H / 2), {0, 0, 0, 255}, 1));
}

}  // namespace
