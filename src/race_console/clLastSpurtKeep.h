#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The last-spurt banner for a player in the lead (keep it): hidden until the race HUD
// plays it (once, 180 frames, then held) on the widget's player.
class clLastSpurtKeep : public cl2DAnimeBase {
public:
    clLastSpurtKeep();
    ~clLastSpurtKeep() override;
    void Update() override;
    void Draw() override;
};
