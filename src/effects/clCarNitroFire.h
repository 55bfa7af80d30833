#pragma once

#include "effects/clCarEffect.h"

class clCarEffectData;
class clDrawObject;
class clCarDispInterface;

// The car's nitro flames. It makes none yet.
class clCarNitroFire {
public:
    clCarNitroFire(clCarEffectData const& /*data*/, bool /*ownCar*/) {}
    ~clCarNitroFire() = default;
    clCarNitroFire(clCarNitroFire const&) = delete;
    clCarNitroFire& operator=(clCarNitroFire const&) = delete;

    void Update(clCarEffect::stUpdateParam const& /*param*/) {}
};
