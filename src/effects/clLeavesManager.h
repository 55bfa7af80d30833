#pragma once

#include "effects/stParticleObject.h"

// The falling leaves' pools. They refuse every leaf and draw nothing yet.
class clLeavesManager {
public:
    bool AddObject(stParticleObject const&) { return false; }
    void Update() {}
    void Draw() {}
};
