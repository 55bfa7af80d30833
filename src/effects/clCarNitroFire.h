#pragma once

#include "common/clVector3f.h"
#include "effects/clCarEffect.h"

class clCarEffectData;
struct stParticleObject;

// Lays a trail of fire on the road behind the wheels of a fast car on nitro: every 1.5 units of a
// wheel's path one flame goes into the race's nitro-fire manager, shown after a delay that shortens
// with speed, burning a fixed time and shrinking away. Now and then the trail has a gap.
class clCarNitroFire {
public:
    static constexpr float MIN_SPEED = 7000.0f;  // mm/s, as the engine measures
    static constexpr float SPACING = 1.5f;

    clCarNitroFire(clCarEffectData const& data, bool ownCar);
    ~clCarNitroFire() = default;
    clCarNitroFire(clCarNitroFire const&) = delete;
    clCarNitroFire& operator=(clCarNitroFire const&) = delete;

    // Drops this frame's flames; nothing without an effect manager.
    void Update(clCarEffect::stUpdateParam const& param);
    void Draw() {}

    // The frames before a dropped flame shows, at a speed of 7000 or more.
    static float Delay(float baseDelay, float speed);
    static void UpdateNitroFire(stParticleObject* particle);
    static void UpdatePlayerNitroFire(stParticleObject* particle);

    clVector3f const& GetLastEmitPoint(int wheel) const { return m_lastEmitPoint[wheel & 3]; }
    int GetSkipFrames() const { return m_skipFrames; }

private:
    bool m_ownCar = false;
    clVector3f m_lastEmitPoint[4];
    int m_skipFrames = 0;
};
