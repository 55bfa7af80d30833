/*
 * Runs the snow's drawing against OpenGL and records the calls it makes, to check that snow
 * without a texture still draws and binds no invalid name. The fixture creates the game and effect
 * manager for each test, but takes over a render state or matrix stack that already exists.
 */
#include "effects/clSnowEffect.h"

#include "effects/clEffectManager.h"
#include "effects/clShadowManager.h"
#include "game/clGame.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/GLCallRecorder.h"
#include "support/GLTestWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SnowDraw : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (clRenderState::getInstance() == nullptr) {
            new clRenderState();
            // Remembers that the instance was made here, so that TearDown destroys only what SetUp
            // created and leaves an earlier one in place.
            m_ownState = true;
        }
        if (clMatrixStack::getInstance() == nullptr) {
            new clMatrixStack();
            m_ownStack = true;
        }
        new clGame();
        new clEffectManager(static_cast<enGameCourseId>(4));
    }
    void TearDown() override {
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
        clGame::destroyInstance();
        if (m_ownStack) teSingleton<clMatrixStack>::destroyInstance();
        if (m_ownState) teSingleton<clRenderState>::destroyInstance();
        GLTest::TearDown();
    }
    bool m_ownState = false;
    bool m_ownStack = false;
};

// The test's working directory holds no snow texture.
TEST_F(SnowDraw, AMissingTextureDrawsTheFlakesUntexturedNeverAsNameMinusOne) {
    clSnowEffect& snow = clEffectManager::getInstance()->GetSnowEffect();
    ASSERT_EQ(snow.GetTexture(), -1);
    {
        // The inner block ends this recorder before the second one starts, which keeps the two
        // draws' calls apart.
        ScopedGLCallRecorder gl(true);
        snow.Draw();
        EXPECT_EQ(gl->count("glEnable"), 0) << "disabled: nothing is drawn";
    }
    snow.SetEnable(true);
    ScopedGLCallRecorder gl(true);
    snow.Draw();
    EXPECT_GT(gl->count("glEnable"), 0);
    // Texture names are unsigned 32-bit numbers, so a -1 handed to glBindTexture would be recorded
    // as 4294967295.
    for (std::string const& call : gl->named("glBindTexture")) {
        EXPECT_EQ(call.find("4294967295"), std::string::npos) << call;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
