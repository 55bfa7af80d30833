#pragma once

// What the post effects' drawing tests share: the sample tree as the working directory (programs,
// sky domes, flare textures), the frame buffers with the scene, post and blur buffers sized to the
// window, the texture table, the draw manager and the configuration, and an effect manager on a
// course. Frames are drawn through the manager as the race scene draws them.
#include "common/MathUtil.h"
#include "common/clConfig.h"
#include "common/clShaderManager.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/clEffectManager.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/SampleTreeGLTest.h"
#include "common/ScreenSize.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace nsPostEffectTest {

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;

inline void Keep(RgbaImage const& image, std::string const& name) {
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) image.SavePPM(std::string(dir) + "/" + name + ".ppm");
}

inline int Luma(stRGBA p) { return (299 * p.r + 587 * p.g + 114 * p.b) / 1000; }

// The scene's camera: a perspective of 60 degrees from eye towards target.
inline void LookAt(clVector3f const& eye, clVector3f const& target) {
    clMatrixStack& ms = *clMatrixStack::getInstance();
    clMatrix44f projection;
    CreatePerspectiveMatrix(&projection, 60.0f, 1.0f, 10.0f, 1000000.0f);
    clMatrix44f view;
    CreateLookAtMatrix(&view, eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0f, 1.0f, 0.0f);
    ms.LoadMatrix(MATRIX_PROJECTION, projection);
    ms.LoadMatrix(MATRIX_VIEW, view);
    ms.LoadIdentity(MATRIX_MODEL);
}

// Draws, with the scene's matrices put aside, a flat-coloured rectangle of the unit square
// (0..1 both ways, y up) at depth 0.5 into the bound target.
inline void DrawRect(float x0, float y0, float x1, float y1, float grey0, float grey1 = -1.0f) {
    if (grey1 < 0.0f) grey1 = grey0;
    clMatrixStack& ms = *clMatrixStack::getInstance();
    clRenderState& rs = *clRenderState::getInstance();
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = 0;
    colour.b.is_color_material = 0;
    stWriteState write = rs.GetWriteState();
    write.shade_model = GL_SMOOTH;
    write.b.is_cull = 0;
    write.b.is_depth_test = 1;
    write.b.is_depth_mask = 1;
    write.depth_func = GL_LEQUAL;
    stTextureState texture = rs.GetTextureState();
    for (auto& unit : texture.unit) unit.enable = 0;
    rs.Push();
    rs.SetColorState(colour);
    rs.SetWriteState(write);
    rs.SetTextureState(texture);
    rs.SetLighting(false);
    rs.Setup();
    ms.PushAll();
    clMatrix44f ortho;
    CreateOrtho2DMatrix(&ortho, 0.0f, 1.0f, 0.0f, 1.0f);
    ms.LoadIdentity(MATRIX_PROJECTION);
    ms.LoadMatrix(MATRIX_VIEW, ortho);
    ms.LoadIdentity(MATRIX_MODEL);
    ms.SetRenderMatrix();
    glBegin(GL_QUADS);
    glColor4f(grey0, grey0, grey0, 1.0f);
    glVertex2f(x0, y0);
    glColor4f(grey1, grey1, grey1, 1.0f);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glColor4f(grey0, grey0, grey0, 1.0f);
    glVertex2f(x0, y1);
    glEnd();
    glColor4fv(rs.GetColorState().color);  // the cache's current colour, which it will not send again
    ms.PopAll();
    ms.SetRenderMatrix();
    rs.Pop();
    rs.Setup();
}

// One frame of the chain: Update, the scene drawn by draw, the composite over a black window;
// the window's pixels after it.
inline RgbaImage Frame(std::function<void()> const& draw) {
    clEffectManager::getInstance()->Update(0, {1.0f, 0.0f, 0.0f});
    clEffectManager::getInstance()->BeginScene();
    draw();
    clEffectManager::getInstance()->EndScene();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    clEffectManager::getInstance()->DrawFrameBuffer();
    return ReadPixels(0, 0, W, H);
}

class clPostEffectTest : public SampleTreeGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleTreeGLTest::SetUp());
        m_savedRender[0] = SCREEN_RENDER_W;
        m_savedRender[1] = SCREEN_RENDER_H;
        SCREEN_RENDER_W = W;
        SCREEN_RENDER_H = H;
        new clShaderManager();
        for (auto const& [id, w, h] : {std::tuple{FBO_SCENE, W, H}, std::tuple{FBO_POST, W, H},
                                       std::tuple{FBO_BLUR, W / 2, H / 2}}) {
            m_saved[id] = *GetFramBufferObjectParam(id);
            stFrameBufferObjectParam resized = m_saved[id];
            resized.width = w;
            resized.height = h;
            ASSERT_TRUE(SetFramBufferObjectParam(id, resized));
        }
        new clFrameBufferObjectManager();
        new clConfig();
        mmCreateTextureControler();
        new clDrawManager();
    }
    void TearDown() override {
        clEffectManager::sm_drawFilter = nullptr;
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clDrawManager>::destroyInstance();
        mmDestoryTextureControler();
        teSingleton<clConfig>::destroyInstance();
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        for (auto const& [id, param] : m_saved) SetFramBufferObjectParam(id, param);
        teSingleton<clShaderManager>::destroyInstance();
        SCREEN_RENDER_W = m_savedRender[0];
        SCREEN_RENDER_H = m_savedRender[1];
        EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
        SampleTreeGLTest::TearDown();
    }

    static clEffectManager& Build(int course) {
        teSingleton<clEffectManager>::destroyInstance();
        return *new clEffectManager(static_cast<enGameCourseId>(course));
    }
    static clEffectManager& effects() { return *clEffectManager::getInstance(); }

private:
    std::map<emFrameBufferID, stFrameBufferObjectParam> m_saved;
    int m_savedRender[2] = {0, 0};
};

}  // namespace nsPostEffectTest
