#pragma once

#include "common/clVector3f.h"
#include "effects/clCarEffect.h"

#include <cstdint>

class clCarEffectData;
struct stParticleObject;

// Leaves the tyres of a fast car kick up from leaf-covered ground (attribute 64): each such wheel
// drops a leaf every few units of its path into the effect manager's clLeavesManager. The leaves
// fly out sideways to the car's motion and are darkened under cover. The bundle updates it on San
// Francisco only.
class clCarFallenLeaves {
public:
    static constexpr float MIN_SPEED_MM = 2500.0f;  // |v| must be strictly above this

    explicit clCarFallenLeaves(clCarEffectData const& data);
    ~clCarFallenLeaves() = default;
    clCarFallenLeaves(clCarFallenLeaves const&) = delete;
    clCarFallenLeaves& operator=(clCarFallenLeaves const&) = delete;

    void Update(clCarEffect::stUpdateParam const& param, uint32_t const (&groundAttribute)[4]);
    void Draw() {}

    // The spacing of the leaves for a car `distance` units from the camera.
    static float Spacing(float distance);
    clVector3f const& GetLastEmitPoint(int wheel) const;

private:
    struct stEmission {
        clVector3f direction;  // the car's velocity, unit length
        float spacing;
        float speedFactor;
        bool covered;
    };
    static bool DropLeaf(clVector3f const& at, stEmission const& e);
    void EmitWheel(int wheel, clVector3f const& contact, stEmission const& e);

    clVector3f m_lastEmitPoint[4];
};
