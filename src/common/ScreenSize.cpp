/*
 * Defines the shared screen sizes and gives them their initial values.
 */
#include "common/ScreenSize.h"

int32_t SCREEN_REAL_W = 640;
int32_t SCREEN_REAL_H = 480;
int32_t SCREEN_RENDER_W = 640;
int32_t SCREEN_RENDER_H = 480;
int32_t SCREEN_W = 640;
int32_t SCREEN_H = 480;
