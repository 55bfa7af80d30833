#pragma once

// What a play screen with a menu car display needs beside the screen harness: the configuration
// (when none is there), the draw manager, the frame buffer managers and the car buffers at a small
// size, so that the software renderer draws the car quickly. Create after the harness's SetUp,
// Destroy before its TearDown, once the screens are reaped.
#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clMMVIEW.h"
#include "effects/clCarFBOManager.h"
#include "draw/clLightControl.h"
#include "effects/clShadowManager.h"
#include "graphics/clFrameBufferObjectManager.h"

#include <gtest/gtest.h>

#include <memory>

class MenuCarScreenManagers {
public:
    void Create(int carBufferW, int carBufferH) {
        if (clConfig::getInstance() == nullptr) {
            new clConfig();
            m_own_config = true;
        }
        new clDrawManager();
        for (emFrameBufferID const id : {FBO_MENU_CAR, FBO_MENU_CAR_BACK}) {
            m_saved[id == FBO_MENU_CAR ? 0 : 1] = *GetFramBufferObjectParam(id);
            stFrameBufferObjectParam param = *GetFramBufferObjectParam(id);
            param.width = carBufferW;
            param.height = carBufferH;
            ASSERT_TRUE(SetFramBufferObjectParam(id, param));
        }
        new clFrameBufferObjectManager();
        m_car_fbo = std::make_unique<clCarFBOManager>();
    }
    void Destroy() {
        m_car_fbo.reset();
        clCarFBOManager::sm_instance = nullptr;
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        SetFramBufferObjectParam(FBO_MENU_CAR, m_saved[0]);
        SetFramBufferObjectParam(FBO_MENU_CAR_BACK, m_saved[1]);
        clShadowManager::destroyInstance();
        clLightControl::destroyInstance();
        teSingleton<clDrawManager>::destroyInstance();
        if (m_own_config) teSingleton<clConfig>::destroyInstance();
        m_own_config = false;
        clMMVIEW::active = nullptr;
    }

private:
    bool m_own_config = false;
    stFrameBufferObjectParam m_saved[2]{};
    std::unique_ptr<clCarFBOManager> m_car_fbo;
};
