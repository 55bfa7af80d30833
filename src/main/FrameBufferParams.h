#pragma once

#include "graphics/emFrameBufferID.h"

#include <cstdint>
#include <vector>

// The frame buffers whose sizes follow the configured screen sizes, rewritten in the frame buffer
// table before the frame buffer manager is made. The scene buffer also takes the configuration's
// scene-stencil switch; the others get no stencil.
struct stFrameBufferSize {
    emFrameBufferID id;
    std::int32_t width;
    std::int32_t height;
    bool stencil;
};

// The rows for the screen sizes set now (SCREEN_W, SCREEN_H, SCREEN_RENDER_W, SCREEN_RENDER_H).
std::vector<stFrameBufferSize> FrameBufferSizes(bool sceneStencil);

// Writes each row whose sizes are both non-zero into the table; false when the table refused a
// row (the manager exists already).
bool ApplyFrameBufferSizes(bool sceneStencil);
