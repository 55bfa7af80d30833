#pragma once

#include "effects/clCarEffect.h"

class clCarEffectData;
class clDrawObject;
class clCarDispInterface;

// The car's sparks from walls, other cars and a scraping body. It makes none yet.
class clCarSpark {
public:
    clCarSpark(clCarEffectData const& /*data*/, bool /*ownCar*/) {}
    ~clCarSpark() = default;
    clCarSpark(clCarSpark const&) = delete;
    clCarSpark& operator=(clCarSpark const&) = delete;

    void Update(clCarEffect::stUpdateParam const& /*param*/) {}
    void Draw() {}
};
