#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The entry list's panel: plays its opening from construction and its closing once the list is
// decided. Draws as a batch of its own: the screen draws m_sprite_manager where the panel shows.
class clRacerTitle : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 85;

    clRacerTitle();
    ~clRacerTitle() override;

    void Decide() override;
    void Update() override;
    void Draw() override;
};
