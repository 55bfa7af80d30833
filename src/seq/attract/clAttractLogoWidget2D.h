#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// A logo of the attract pages: one sprite animation played in a loop from its first frame, its
// sprites loaded when made and freed when destroyed; optionally with one image of the animation
// shown as another picture.
class clAttractLogoWidget2D : public cl2DAnimeBase {
public:
    static constexpr int NO_REPLACE = -1;

    clAttractLogoWidget2D(int anime, int imageFrom, int imageTo);
    ~clAttractLogoWidget2D() override;
    void Update() override;
    void Draw() override;
};
