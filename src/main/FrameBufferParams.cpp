/*
 * Rewrites the size and stencil of selected frame buffer rows. The SCREEN_* globals are read
 * during the call, so they must be set first.
 */
#include "main/FrameBufferParams.h"

#include "graphics/clFrameBufferObjectManager.h"
#include "common/ScreenSize.h"

std::vector<stFrameBufferSize> FrameBufferSizes(bool sceneStencil) {
    return {
        {FBO_SEQUENCE, SCREEN_W, SCREEN_H, false},
        {FBO_SCENE, SCREEN_RENDER_W, SCREEN_RENDER_H, sceneStencil},
        {FBO_POST, SCREEN_RENDER_W, SCREEN_RENDER_H, false},
        {FBO_BLUR, SCREEN_RENDER_W / 2, SCREEN_RENDER_H / 2, false},
        {FBO_MENU_CAR, SCREEN_W, SCREEN_H, false},
        {FBO_MENU_GAUSS, SCREEN_W, SCREEN_H, false},
        {FBO_MENU_GAUSS_HALF, SCREEN_W / 2, SCREEN_H / 2, false},
        {FBO_MENU_CAR_BACK, SCREEN_W, SCREEN_H, false},
    };
}

bool ApplyFrameBufferSizes(bool sceneStencil) {
    bool applied = true;
    for (stFrameBufferSize const& row : FrameBufferSizes(sceneStencil)) {
        // Halving is integer division, so a render width of 1 gives the blur row 0 and skips it
        // too.
        if (row.width == 0 || row.height == 0) {
            continue;
        }
        stFrameBufferObjectParam* const current = GetFramBufferObjectParam(row.id);
        if (current == nullptr) {
            applied = false;
            continue;
        }
        // Starting from the current row keeps its formats, filters and attachments.
        stFrameBufferObjectParam param = *current;
        param.width = row.width;
        param.height = row.height;
        param.stencil = row.stencil;
        // The call stands left of && so that it still runs after an earlier row has failed.
        applied = SetFramBufferObjectParam(row.id, param) && applied;
    }
    return applied;
}
