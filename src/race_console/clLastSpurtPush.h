#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The last-spurt banner for a player behind (push): hidden until the race HUD
// plays it (once, 180 frames, then held) on the widget's player.
class clLastSpurtPush : public cl2DAnimeBase {
public:
    clLastSpurtPush();
    ~clLastSpurtPush() override;
    void Update() override;
    void Draw() override;
};
