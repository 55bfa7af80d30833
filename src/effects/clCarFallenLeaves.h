#pragma once

#include "effects/clCarEffect.h"

class clCarEffectData;
class clDrawObject;
class clCarDispInterface;

// Leaves the car's tyres kick up from leaf-covered ground. It kicks none up yet.
class clCarFallenLeaves {
public:
    explicit clCarFallenLeaves(clCarEffectData const& /*data*/) {}
    ~clCarFallenLeaves() = default;
    clCarFallenLeaves(clCarFallenLeaves const&) = delete;
    clCarFallenLeaves& operator=(clCarFallenLeaves const&) = delete;

    void Update(clCarEffect::stUpdateParam const& /*param*/, uint32_t const (&/*groundAttribute*/)[4]) {}
};
