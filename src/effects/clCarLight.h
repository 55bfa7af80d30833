#pragma once

#include "effects/clCarEffect.h"

class clCarEffectData;
class clDrawObject;
class clCarDispInterface;

// The car's lamps, light cones, flares and trails. It draws nothing yet.
class clCarLight {
public:
    enum emTailNodeId { TR_L1, TR_L2, TR_L3, TR_L4, TR_R1, TR_R2, TR_R3, TR_R4, TAIL_NODE_COUNT };

    clCarLight(clCarEffectData const& /*data*/, clDrawObject const* /*bodyModel*/, bool /*ownCar*/) {}
    ~clCarLight() = default;
    clCarLight(clCarLight const&) = delete;
    clCarLight& operator=(clCarLight const&) = delete;

    void Update(clCarEffect::stUpdateParam const& /*param*/) {}
    void Draw() {}
    void DrawFirst() {}
    void DrawSecond() {}
};
