#pragma once

#include <cstdint>

// The screen sizes in pixels, 640 x 480 until start-up sets them once from the configuration:
// the window, the 3-D render size and the 2-D main size.
extern int32_t SCREEN_REAL_W;
extern int32_t SCREEN_REAL_H;
extern int32_t SCREEN_RENDER_W;
extern int32_t SCREEN_RENDER_H;
extern int32_t SCREEN_W;
extern int32_t SCREEN_H;
