#pragma once

#include "effects/stParticleObject.h"

// The steps the debris kinds' particle rules are made of. Per raw update.
namespace nsDebrisRules {

inline void Move(stParticleObject* p) {
    p->position.x += p->positionSpeed.x;
    p->position.y += p->positionSpeed.y;
    p->position.z += p->positionSpeed.z;
}

inline void Spin(stParticleObject* p) {
    p->rotation.x += p->rotationSpeed.x;
    p->rotation.y += p->rotationSpeed.y;
    p->rotation.z += p->rotationSpeed.z;
}

// The step every kind ends with: from its 40th update a particle fades by 0.1 per update and is
// freed once nothing of it is left (in its 49th).
inline void Fade(stParticleObject* p) {
    if (p->count >= 40) p->colorSpeed.w = -0.1f;
    p->color.w += p->colorSpeed.w;
    if (p->color.w <= 0.0f) p->count = -1;
}

// Bottles and cups fall freely: the new fall speed moves them in the same update.
inline void FallFreely(stParticleObject* p) {
    clVector3f& v = p->positionSpeed;
    p->position.x += v.x;
    p->position.z += v.z;
    Spin(p);
    v.y -= 0.025f;
    p->position.y += v.y;
    Fade(p);
}

}  // namespace nsDebrisRules
