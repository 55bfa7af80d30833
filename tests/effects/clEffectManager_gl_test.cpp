#include "effects/clEffectManager.h"

#include "common/MathUtil.h"
#include "draw/clDrawScreen.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "support/GLTestWindow.h"

#include <cstdlib>
#include <string>

namespace {

class EffectSceneTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_EQ(clFrameBufferObjectManager::getInstance(), nullptr);
        m_saved = *GetFramBufferObjectParam(FBO_SCENE);
        // A scene buffer smaller than the window and of another shape, as the render size is.
        stFrameBufferObjectParam scene = m_saved;
        scene.width = 64;
        scene.height = 32;
        ASSERT_TRUE(SetFramBufferObjectParam(FBO_SCENE, scene));
        new clFrameBufferObjectManager();
        new clEffectManager(static_cast<enGameCourseId>(1));
    }
    void TearDown() override {
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        SetFramBufferObjectParam(FBO_SCENE, m_saved);
        EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
        GLTest::TearDown();
    }

    // A red quad over the left half of whatever is bound, under an orthographic unit square.
    static void DrawLeftHalfRed() {
        clMatrixStack& ms = *clMatrixStack::getInstance();
        ms.PushAll();
        clMatrix44f ortho;
        CreateOrtho2DMatrix(&ortho, 0.0f, 1.0f, 0.0f, 1.0f);
        ms.LoadIdentity(MATRIX_PROJECTION);
        ms.LoadMatrix(MATRIX_VIEW, ortho);
        ms.LoadIdentity(MATRIX_MODEL);
        clDrawScreen quad;
        quad.color = clVector4f(1.0f, 0.0f, 0.0f, 1.0f);
        for (auto& v : quad.vertex) {
            v.x *= 0.5f;
        }
        quad.draw();
        ms.PopAll();
    }

    stFrameBufferObjectParam m_saved{};
};

TEST_F(EffectSceneTest, AQuadDrawnIntoTheSceneReachesTheWindowAtTheWindowsSize) {
    clEffectManager& effects = *clEffectManager::getInstance();
    ClearWindow(0.0f, 0.0f, 1.0f, 1.0f);  // blue: what the scene picture must cover
    clMatrix44f view = clMatrix44f::Identity();
    view[12] = 7.0f;
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, view);
    effects.BeginScene();
    EXPECT_EQ(effects.GetViewMatrix()[12], 7.0f);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 32);
    DrawLeftHalfRed();
    effects.EndScene();
    glGetIntegerv(GL_VIEWPORT, viewport);
    ASSERT_EQ(viewport[2], GLTestWindow::WIDTH);
    effects.DrawFrameBuffer();
    RgbaImage const image = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
        image.SavePPM(std::string(dir) + "/effect_scene_pass_through.ppm");
    }
    stRGBA const red{255, 0, 0, 255};
    stRGBA const black{0, 0, 0, 255};
    for (int y : {2, 64, 125}) {
        EXPECT_TRUE(PixelNear(image.at(2, y), red, 8)) << y;
        EXPECT_TRUE(PixelNear(image.at(58, y), red, 8)) << y;
        // The rest of the scene was cleared to black; no blue of the window is left.
        EXPECT_TRUE(PixelNear(image.at(70, y), black, 8)) << y;
        EXPECT_TRUE(PixelNear(image.at(125, y), black, 8)) << y;
    }
}

TEST_F(EffectSceneTest, EachSceneStartsCleared) {
    clEffectManager& effects = *clEffectManager::getInstance();
    effects.BeginScene();
    DrawLeftHalfRed();
    effects.EndScene();
    effects.BeginScene();
    effects.EndScene();
    ClearWindow(0.0f, 0.0f, 1.0f, 1.0f);
    effects.DrawFrameBuffer();
    RgbaImage const image = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    EXPECT_TRUE(PixelNear(image.at(10, 64), stRGBA{0, 0, 0, 255}, 8));
}

// The boot's post-effect settings are kept as handed over, and the scene picture still passes
// through unchanged with fog, bloom, tone mapping and colour control switched off.
TEST_F(EffectSceneTest, ThePostEffectSettingsAreKeptAndTheScenePassesThroughUnchanged) {
    clEffectManager& effects = *clEffectManager::getInstance();
    EXPECT_TRUE(effects.GetPostSettings().toneMap);
    EXPECT_TRUE(effects.GetPostSettings().colorControl);
    effects.SetToneMapParameter(false);
    effects.SetUseColorControl(false);
    effects.SetFogParameter(true, 1.0f, 10000.0f, clVector3f(0.1f, 0.2f, 0.3f));
    float const bloom[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    effects.SetBloomParameter(true, bloom, clVector3f(0.5f, 0.6f, 0.7f));
    clEffectManager::stPostSettings const& kept = effects.GetPostSettings();
    EXPECT_FALSE(kept.toneMap);
    EXPECT_FALSE(kept.colorControl);
    EXPECT_TRUE(kept.fog);
    EXPECT_FLOAT_EQ(kept.fogStart, 1.0f);
    EXPECT_FLOAT_EQ(kept.fogEnd, 10000.0f);
    EXPECT_FLOAT_EQ(kept.fogColour.z, 0.3f);
    EXPECT_TRUE(kept.bloom);
    EXPECT_FLOAT_EQ(kept.bloomValues[5], 6.0f);
    EXPECT_FLOAT_EQ(kept.bloomColour.x, 0.5f);
    bool fog = true;
    effects.GetFogParameter(&fog, nullptr, nullptr, nullptr);
    EXPECT_FALSE(fog) << "the drawing's fog stays off until the effects take the settings";
    effects.BeginScene();
    DrawLeftHalfRed();
    effects.EndScene();
    ClearWindow(0.0f, 0.0f, 1.0f, 1.0f);
    effects.DrawFrameBuffer();
    RgbaImage const image = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    EXPECT_TRUE(PixelNear(image.at(10, 64), stRGBA{255, 0, 0, 255}, 8));
}

}  // namespace
