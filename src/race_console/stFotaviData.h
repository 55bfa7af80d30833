#pragma once

#include "common/clFotaviImageResourceManager.h"

// The layout of one quad of a rival marker, in marker units: the quad spans x from
// -width x 0.045 / 2 to +width x 0.045 / 2 and y from base to base + height x 0.045, at z = depth.
struct stFotaviData {
    float base;
    float width;
    float height;
    float depth;
};

// The marker's two quads: 0 the frame, 1 the photo, centred inside the frame. The photo halves
// are taken in whole pixels before they become layout units.
inline constexpr stFotaviData FotaviData[2] = {
    {0.0f, 128.0f, 128.0f, 0.0f},
    {1.05f, static_cast<float>(FOTAVI_SIZE_W / 2), static_cast<float>(FOTAVI_SIZE_H / 2), 0.0f},
};
