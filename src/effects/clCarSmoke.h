#pragma once

#include "common/clVector3f.h"
#include "effects/clCarEffect.h"
#include "effects/clSmokeManager.h"

class clCarEffectData;

// The burn-out smoke's damping of the own car's tyre smoke: 0 none .. 1 no tyre smoke at all.
namespace nsBurnOutEfectParam {
extern float g_burnout;
}

// Turns one car's per-wheel tyre-smoke levels into puffs laid along each wheel's path, spaced
// wider the farther the car is from the camera; wheels on snow throw up spray instead. The puffs go
// into the smoke manager and drift with the last movement of their wheel, which this object keeps:
// a car object replaced during a race leaves its puffs drifting on their own.
class clCarSmoke {
public:
    clCarSmoke(clCarEffectData const& data, bool ownCar);
    ~clCarSmoke();
    clCarSmoke(clCarSmoke const&) = delete;
    clCarSmoke& operator=(clCarSmoke const&) = delete;

    // Emits this frame's puffs; nothing without an effect manager.
    void Update(clCarEffect::stUpdateParam const& param);
    void Draw() {}

    // Update functions of the puffs (smoke of other cars, of the own car, snow spray).
    static void UpdateSmoke(stParticleObject* particle);
    static void UpdatePlayerSmoke(stParticleObject* particle);
    static void UpdateSnowSmoke(stParticleObject* particle);

    // The camera distance factor 0..1 for a car at position under a view matrix.
    static float DistanceFactor(clMatrix44f const& view, clVector3f const& position);

    clVector3f const& GetLastEmitPoint(int wheel) const { return m_lastEmitPoint[wheel]; }
    clVector3f const& GetWheelMove(int wheel) const { return m_wheelMove[wheel]; }

private:
    struct stEmission {
        clSmokeManager* smoke;
        float level;
        float distance;   // the camera distance factor
        float baseSize;
        float spacing;
        bool snow;
    };

    void EmitWheel(int wheel, clVector3f const& contact, stEmission const& e);
    // False when the layer refused the puff (full, or absent).
    bool EmitPuff(int wheel, clVector3f const& at, clVector3f const& step, stEmission const& e);

    clVector3f m_lastEmitPoint[4];
    clVector3f m_prevWheelPoint[4];
    clVector3f m_wheelMove[4];
    bool m_ownCar = false;
};
