#pragma once

// The services a 2-D page draws with, made over the working directory's data (a sample tree) at a
// screen size of the test's choosing and taken down in the reverse order: the application system,
// the texture controller, the image resources, the render state, the matrix stack, the sprite
// shaders and the graphics with its sprite layer. The screen size from before is given back at the
// end. The test window already holds a render state and a matrix stack: those are kept (replacing
// them would lose the window's and leave the test without any once these end), so only what is
// missing is made here, and only what was made here is taken down. Singletons a page also needs
// (test mode, application) are the test's own, made after these and ended before them.

#include "common/clImageResourceManager.h"
#include "data/sprite/sprite_data.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clGraphics.h"

#include "support/SpriteTestImages.h"

#include <array>
#include <cstdint>

class clSpritePageServices {
public:
    clSpritePageServices(std::int32_t width, std::int32_t height) : m_saved{SCREEN_W, SCREEN_H} {
        SCREEN_W = width;
        SCREEN_H = height;
        clAppSystem::create();
        mmCreateTextureControler();
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
        if (clRenderState::getInstance() == nullptr) {
            new clRenderState();
            m_own_render_state = true;
        }
        if (clMatrixStack::getInstance() == nullptr) {
            new clMatrixStack();
            m_own_matrix_stack = true;
        }
        EnsureSpriteShaders();
        new clGraphics();
    }
    ~clSpritePageServices() {
        clGraphics::destroyInstance();
        if (m_own_matrix_stack) {
            clMatrixStack::destroyInstance();
        }
        if (m_own_render_state) {
            clRenderState::destroyInstance();
        }
        clImageResourceManager::destroyInstance();
        mmDestoryTextureControler();
        clAppSystem::destroy();
        SCREEN_W = m_saved[0];
        SCREEN_H = m_saved[1];
    }
    clSpritePageServices(clSpritePageServices const&) = delete;
    clSpritePageServices& operator=(clSpritePageServices const&) = delete;

private:
    std::array<std::int32_t, 2> m_saved;
    bool m_own_render_state = false;
    bool m_own_matrix_stack = false;
};
