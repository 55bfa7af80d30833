/*
 * Checks the state that PreDraw sets up before a polygon is drawn, using recorded GL calls and the
 * render state singleton. PreDraw pushes the render state, changes it and returns the GL primitive
 * mode, and the caller has to pop once for each call. The fixture clears the recording after its
 * own setup, so what a test finds was sent by the code under test. A last test, which needs no
 * singletons, checks the default contents of the screen quad.
 */
#include "draw/clDrawPolygonInterface.h"
#include "draw/clDrawScreen.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include "support/GLCallRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class PolygonPreDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // The pointer is not kept: the object is reached through getInstance and deleted by
        // destroyInstance in TearDown, in reverse order.
        new clMatrixStack();
        new clRenderState();
        rs().Setup();
        rec->clear();
    }
    void TearDown() override {
        teSingleton<clRenderState>::destroyInstance();
        teSingleton<clMatrixStack>::destroyInstance();
    }
    static clRenderState& rs() { return *clRenderState::getInstance(); }
    // Looks for the exact text of a call with its arguments, anywhere in the recording; the order
    // of calls is not checked.
    bool sent(std::string const& call) {
        auto const& calls = rec->calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    ScopedGLCallRecorder rec;
};

TEST_F(PolygonPreDraw, AnUntexturedStripIsFlatUnlitAndWithoutDepthTest) {
    EXPECT_EQ(clDrawPolygonInterface::PreDraw(0, DrawPolygon::DRAW_TRIANGLE_STRIP, {1, 1, 1, 1}, false),
              GL_TRIANGLE_STRIP);
    EXPECT_EQ(rs().GetPushDepth(), 1);
    EXPECT_EQ(rs().GetTextureState().unit[0].enable, 0);
    EXPECT_TRUE(sent(GLCall("glDisable", GL_DEPTH_TEST)));
    EXPECT_TRUE(sent(GLCall("glDisable", GL_LIGHTING)));
    EXPECT_TRUE(sent(GLCall("glShadeModel", GL_FLAT)));
    EXPECT_EQ(rec->count("glBindTexture"), 0);
    rs().Pop();
    EXPECT_EQ(rs().GetPushDepth(), 0);
    // Lighting was switched off for the strip, and the pop brings back the earlier setting.
    EXPECT_EQ(rs().GetLightState().b.is_lighting, 1);
}

TEST_F(PolygonPreDraw, ATexturedQuadBindsUnitZeroAndKeepsTheBlending) {
    stColorState c = rs().GetColorState();
    c.b.is_color_blend = 1;
    c.blend_func_src = GL_SRC_ALPHA;
    c.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    rs().SetColorState(c);
    // Sends the blend state to GL now. The recording is cleared afterwards, so a glBlendFunc
    // counted below could only come from PreDraw.
    rs().Setup();
    rec->clear();

    EXPECT_EQ(clDrawPolygonInterface::PreDraw(9, DrawPolygon::DRAW_QUADS, {1, 0.5f, 0, 1}, true), GL_QUADS);
    EXPECT_TRUE(sent(GLCall("glEnable", GL_TEXTURE_2D)));
    EXPECT_TRUE(sent(GLCall("glBindTexture", GL_TEXTURE_2D, 9)));
    EXPECT_TRUE(sent(GLCall("glColor4f", 1.0f, 0.5f, 0.0f, 1.0f)));
    EXPECT_EQ(rec->count("glBlendFunc"), 0) << "blending stays as it was";
    EXPECT_FALSE(sent(GLCall("glDisable", GL_BLEND)));
    EXPECT_EQ(rs().GetColorState().b.is_color_blend, 1);
    EXPECT_EQ(rs().GetWriteState().b.is_depth_test, 1);
    rs().Pop();
}

TEST_F(PolygonPreDraw, ADrawTypeOutsideTheTableIsRefusedButStillPushed) {
    // The result -1 cannot be taken for a mode, whereas 0 could, being GL_POINTS.
    EXPECT_EQ(clDrawPolygonInterface::PreDraw(0, static_cast<DrawPolygon::emDrawType>(6), {1, 1, 1, 1}, false), -1);
    EXPECT_EQ(clDrawPolygonInterface::PreDraw(0, static_cast<DrawPolygon::emDrawType>(-1), {1, 1, 1, 1}, false), -1);
    EXPECT_EQ(rs().GetPushDepth(), 2) << "the caller's pops stay matched";
    rs().Pop();
    rs().Pop();
}

TEST(ScreenQuad, TheTemplateIsTheUnitSquareAsAWhiteUntexturedStrip) {
    clDrawScreen const screen;
    EXPECT_EQ(screen.texture, 0u);
    EXPECT_EQ(screen.type, DrawPolygon::DRAW_TRIANGLE_STRIP);
    // Columns are x, y, u, v, with u = x and v = y. In strip order the first three corners make
    // one triangle and the last three the other, sharing the diagonal from (0, 0) to (1, 1).
    float const expected[4][4] = {{0, 1, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 0, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(screen.vertex[i].x, expected[i][0]);
        EXPECT_EQ(screen.vertex[i].y, expected[i][1]);
        EXPECT_EQ(screen.vertex[i].u, expected[i][2]);
        EXPECT_EQ(screen.vertex[i].v, expected[i][3]);
    }
    EXPECT_EQ(screen.color.x, 1.0f);
    EXPECT_EQ(screen.color.w, 1.0f);
    EXPECT_FALSE(screen.depthTest);
}

}  // namespace
