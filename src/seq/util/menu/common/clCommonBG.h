#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The looping background several menu screens share. It enters its sprites into its own sprite
// manager, so it appears only when the owner draws that manager (getSpriteManager()->draw with
// no arguments), which owners do before Draw: each frame shows what the previous Draw entered.
class clCommonBG : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 59;

    clCommonBG();
    ~clCommonBG() override;
    void Update() override;
    void Draw() override;
};
