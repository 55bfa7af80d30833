#pragma once

#include "common/clVector3f.h"
#include "common/clVector4f.h"

#include <cstdint>

// The values of a pooled particle, and the same layout for their per-frame rates.
struct stParticleState {
    clVector3f position;
    clVector3f rotation;  // radians
    clVector3f scale;
    clVector4f color;  // RGBA
};

// One pooled particle as its owner hands it to a particle manager.
struct stParticleObject {
    // Advances a particle by one frame of `framePer` (1 at 60 frames per second); false when the
    // particle has died.
    using UpdateFunc = bool (*)(stParticleObject& particle, float framePer);

    int32_t age = 0;  // frames lived
    stParticleState state;
    stParticleState rate;  // per frame at 60 frames per second
    // Null: every value grows by its rate times the frame factor, and the particle dies once its
    // alpha has fallen below 0.
    UpdateFunc update = nullptr;
};
