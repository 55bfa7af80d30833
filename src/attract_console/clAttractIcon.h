#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// An icon of the attract replays: hidden until its owner starts its animation; drawn at once
// through its own sprite manager, apart from the sequence layer's queue.
class clAttractIcon : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 2;

    clAttractIcon();
    ~clAttractIcon() override;

    void Update() override;
    void Draw() override;
};
