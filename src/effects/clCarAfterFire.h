#pragma once

#include "effects/clCarEffect.h"

class clCarEffectData;
class clDrawObject;
class clCarDispInterface;

// The car's exhaust flames. It makes none yet.
class clCarAfterFire {
public:
    clCarAfterFire(clCarEffectData const& /*data*/, clDrawObject const* /*bodyModel*/) {}
    ~clCarAfterFire() = default;
    clCarAfterFire(clCarAfterFire const&) = delete;
    clCarAfterFire& operator=(clCarAfterFire const&) = delete;

    void Update(clCarEffect::stUpdateParam const& /*param*/) {}
    void Draw() {}
};
