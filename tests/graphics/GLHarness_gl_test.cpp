/*
 * Runs real OpenGL calls in a test window and reads the outcome back through queries or pixels, to
 * show that the fixture, the render state and the matrix stack do what other graphics tests build
 * on. State is set on clRenderState and then sent with Setup(), and matrices are loaded into
 * clMatrixStack and then sent with SetRenderMatrix(), so every query comes after one of those
 * calls.
 */
#include "graphics/GLExtensions.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include "support/GLCallRecorder.h"
#include "support/GLTestWindow.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace {

class GLHarness : public GLTest {};

TEST_F(GLHarness, TheWindowHasTheRequiredFeaturesAndReadsBackItsClearColour) {
    for (auto const& feature : RequiredGLFeatures()) {
        EXPECT_TRUE(glewIsSupported(feature.c_str())) << feature;
    }
    ClearWindow(1.0f, 0.5f, 0.0f, 1.0f);
    RgbaImage const image = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    // Half intensity is 0.5 * 255 = 127.5, which may be stored as 127 or 128, so one step of
    // difference is allowed.
    EXPECT_TRUE(PixelNear(image.at(0, 0), {255, 128, 0, 255}, 1));
    EXPECT_TRUE(PixelNear(image.at(GLTestWindow::WIDTH - 1, GLTestWindow::HEIGHT - 1), {255, 128, 0, 255}, 1));

    TempDir dir;
    ASSERT_TRUE(image.SavePPM(dir.file("clear.ppm")));
    RgbaImage loaded;
    ASSERT_TRUE(RgbaImage::LoadPPM(dir.file("clear.ppm"), loaded));
    EXPECT_EQ(CountDifferentPixels(image, loaded, 0), 0);
    ClearWindow();
    // After the second clear every pixel must differ from the saved orange picture, which also
    // shows that ReadPixels returns the present contents.
    EXPECT_EQ(CountDifferentPixels(ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT), loaded, 8),
              GLTestWindow::WIDTH * GLTestWindow::HEIGHT);
}

TEST_F(GLHarness, EachTestStartsFromTheDefaultState) {
    // Changes that a test leaves behind in OpenGL...
    auto& rs = *clRenderState::getInstance();
    stColorState c = rs.GetColorState();
    c.b.is_color_blend = 1;
    rs.SetColorState(c);
    stTextureState t = rs.GetTextureState();
    t.unit[3].enable = 1;
    rs.SetTextureState(t);
    rs.Setup();
    ASSERT_TRUE(glIsEnabled(GL_BLEND));
    // ... are gone after the fixture's set-up, which the next test runs.
    TearDown();
    // The framework calls TearDown() once more after the body, so this SetUp() keeps the calls
    // paired.
    SetUp();
    clRenderState::getInstance()->Setup();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // The GL_TEXTURE_2D enable belongs to the active unit, so unit 3 is selected for the query and
    // unit 0 afterwards.
    glActiveTexture(GL_TEXTURE3);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(GLHarness, CachedStateReachesOpenGL) {
    auto& rs = *clRenderState::getInstance();
    rs.Setup();
    stWriteState w = rs.GetWriteState();
    // The values set here differ from OpenGL's defaults (depth writes on, GL_LESS, blending GL_ONE
    // and GL_ZERO), so a match below proves that they were sent.
    w.b.is_depth_mask = 0;
    w.depth_func = GL_LEQUAL;
    rs.SetWriteState(w);
    stColorState c = rs.GetColorState();
    c.b.is_color_blend = 1;
    c.blend_func_src = GL_SRC_ALPHA;
    c.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    rs.SetColorState(c);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    stTextureState t = rs.GetTextureState();
    t.unit[1].enable = 1;
    t.unit[1].bind_id = tex;
    rs.SetTextureState(t);
    rs.SetLighting(false);
    rs.Setup();

    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_FALSE);
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE1) << "the active-unit cache matches OpenGL";
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLuint>(value), tex);

    rs.Push();
    rs.SetWriteState(rs.GetWriteState());
    rs.Pop();
    rs.Setup();
    glDeleteTextures(1, &tex);
}

TEST_F(GLHarness, MatricesReachTheFixedPipeline) {
    auto& ms = *clMatrixStack::getInstance();
    clMatrix44f view = clMatrix44f::Identity();
    // In column-major order index 14 is the z translation and index 0 the x scale. The two do not
    // interact, so the product holds 2 and -4 whichever factor comes first.
    view[14] = -4.0f;
    clMatrix44f model = clMatrix44f::Identity();
    model[0] = 2.0f;
    ms.LoadMatrix(MATRIX_VIEW, view);
    ms.LoadMatrix(MATRIX_MODEL, model);
    ms.LoadMatrix(MATRIX_TEXTURE2, model);
    ms.SetRenderMatrix();
    float m[16];
    glMatrixMode(GL_MODELVIEW);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[14], -4.0f);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE2);
    // This query answers for the active unit, so it reads the matrix of unit 2 only because
    // SetRenderMatrix() left that unit active.
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(m[0], 2.0f);
}

}  // namespace
