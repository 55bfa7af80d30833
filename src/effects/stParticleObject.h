#pragma once

#include "common/clVector3f.h"
#include "common/clVector4f.h"

#include <cstdint>

// One pooled particle. Speed k belongs to value k: the thirteen values from position to color and
// the thirteen speeds from positionSpeed to colorSpeed share one layout. Records of other kinds
// extend it by deriving from it, so that an update function written for a kind can reach its own
// fields behind these.
struct stParticleObject {
    // The particle's own rule for one frame; it frees the particle by writing -1 to count.
    using UpdateFunc = void (*)(stParticleObject* particle);

    int32_t count = 0;  // frames since the add; negative: the slot is free
    clVector3f position;
    clVector3f rotation;  // radians about X, Y, Z
    clVector3f scale;
    clVector4f color{0.0f, 0.0f, 0.0f, 1.0f};  // alpha is also the remaining life
    clVector3f positionSpeed;  // per 60 Hz frame
    clVector3f rotationSpeed;
    clVector3f scaleSpeed;
    clVector4f colorSpeed{0.0f, 0.0f, 0.0f, 1.0f};
    float param = 0.0f;  // the update function's own
    UpdateFunc update = nullptr;  // none: the pool's default rule

    bool IsLive() const { return count >= 0; }
};
