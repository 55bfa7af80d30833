#pragma once

// The menu car displays drawn under Xvfb on the generated sample tree: the configuration, texture
// table, draw manager, CSV cache, play state, car frame buffers and the menu frame buffers, all at
// a small screen size so that the software renderer draws a few frames quickly; a target frame
// buffer of that size stands for the screen's layer. Pictures are read back from the target.
#include "common/MathUtil.h"
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "effects/clCarFBOManager.h"
#include "draw/clLightControl.h"
#include "effects/clShadowManager.h"
#include "game/clGame.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "common/ScreenSize.h"

#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

namespace nsMenuCarTest {

constexpr int W = 320;
constexpr int H = 240;

class MenuCarDispTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::string error;
        ASSERT_TRUE(GLTestWindow::Open(error)) << error;
        std::string const root = SampleTreeRoot();
        ASSERT_FALSE(root.empty()) << "the sample tree could not be written";
        ASSERT_EQ(0, ::symlink((root + "/data").c_str(), m_run.file("data").c_str()));
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_run.path());
        m_screen = {SCREEN_W, SCREEN_H};
        SCREEN_W = W;
        SCREEN_H = H;
        for (emFrameBufferID const id : {FBO_MENU_CAR, FBO_MENU_CAR_BACK}) {
            m_saved[id == FBO_MENU_CAR ? 0 : 1] = *GetFramBufferObjectParam(id);
            stFrameBufferObjectParam param = *GetFramBufferObjectParam(id);
            param.width = W;
            param.height = H;
            ASSERT_TRUE(SetFramBufferObjectParam(id, param));
        }
        new clConfig();
        mmCreateTextureControler();
        new clDrawManager();
        new clCSVObjectManager(64);
        new clGame();
        m_car_fbo = std::make_unique<clCarFBOManager>();
        new clFrameBufferObjectManager();
        stFrameBufferObjectParam target = m_saved[0];
        target.width = W;
        target.height = H;
        m_target = std::make_unique<clFrameBufferObject>(target);
    }

    void TearDown() override {
        m_target.reset();
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        m_car_fbo.reset();
        clCarFBOManager::sm_instance = nullptr;
        clShadowManager::destroyInstance();
        clLightControl::destroyInstance();
        teSingleton<clGame>::destroyInstance();
        teSingleton<clCSVObjectManager>::destroyInstance();
        teSingleton<clDrawManager>::destroyInstance();
        mmDestoryTextureControler();
        teSingleton<clConfig>::destroyInstance();
        clMMVIEW::active = nullptr;
        SetFramBufferObjectParam(FBO_MENU_CAR, m_saved[0]);
        SetFramBufferObjectParam(FBO_MENU_CAR_BACK, m_saved[1]);
        SCREEN_W = m_screen.first;
        SCREEN_H = m_screen.second;
        m_cwd.reset();
        GLTest::TearDown();
    }

    // The layer cleared to a flat grey background, then `draw` over it; its pixels read back.
    template <typename Draw>
    RgbaImage Picture(Draw&& draw, float grey = BACKGROUND) {
        m_target->bind();
        glViewport(0, 0, W, H);
        glClearColor(grey, grey, grey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        RgbaImage image = ReadColourAttachment(W, H);
        m_target->unbind();
        return image;
    }

    static void Save(RgbaImage const& image, std::string const& name) {
        if (char const* const dir = std::getenv("GL_TEST_PICTURES")) {
            image.SavePPM(std::string(dir) + "/" + name + ".ppm");
        }
    }

    // Where a world point lands in the picture (x right, y up from the bottom row), seen from the
    // camera eye + (0, height, 0) towards target with the displays' field of view.
    static std::pair<float, float> Project(std::array<float, 3> const& point, std::array<float, 3> const& eye,
                                           std::array<float, 3> const& target, float height, float nearClip) {
        clMatrix44f view = clMatrix44f::Identity();
        CreateLookAtMatrix(&view, eye[0], eye[1] + height, eye[2], target[0], target[1], target[2], 0, 1, 0);
        clMatrix44f projection = clMatrix44f::Identity();
        CreatePerspectiveMatrix(&projection, 58.06f, static_cast<float>(W) / H, nearClip, 100000.0f);
        int const viewport[4] = {0, 0, W, H};
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        ProjectPosition(point[0], point[1], point[2], view, projection, viewport, &x, &y, &z);
        return {x, y};
    }

    static constexpr float BACKGROUND = 0.25f;

    TempDir m_run;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::pair<int, int> m_screen{};
    stFrameBufferObjectParam m_saved[2]{};
    std::unique_ptr<clCarFBOManager> m_car_fbo;
    std::unique_ptr<clFrameBufferObject> m_target;
};

}  // namespace nsMenuCarTest
