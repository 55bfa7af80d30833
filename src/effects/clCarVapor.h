#pragma once

#include "effects/clCarEffect.h"

class clCarEffectData;
class clDrawObject;
class clCarDispInterface;

// The car's vapour trails. It makes none yet.
class clCarVapor {
public:
    clCarVapor(clCarEffectData const& /*data*/, clCarDispInterface const* /*display*/, bool /*ownCar*/) {}
    ~clCarVapor() = default;
    clCarVapor(clCarVapor const&) = delete;
    clCarVapor& operator=(clCarVapor const&) = delete;

    void Update(clCarEffect::stUpdateParam const& /*param*/) {}
};
