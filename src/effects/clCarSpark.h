#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "effects/clCarEffect.h"

#include <memory>

class clCarEffectData;
class clDrawObject;
struct stParticleObject;

// Turns a car's two spark sources (A: the course walls, B: another car or the body on the road)
// into sparks of the race's spark manager. Sparks keep coming for a few frames after a contact,
// fly back against the car's motion, fan out sideways, fall and die after half a second or 7 units
// below the car. The own car also shows a spark burst at a wall contact while its body is hidden.
class clCarSpark {
public:
    static constexpr int SPARK_MAX_LIST[9] = {0, 1, 1, 2, 2, 2, 3, 3, 3};
    static char const* const BURST_MODEL;
    static constexpr int SOURCE_WALL = 0;
    static constexpr int SOURCE_CAR = 1;

    struct stWakeParam {
        float level = 0.0f;
        clVector3f position;
        clVector3f velocity;  // units per frame
        float widthScale = 1.0f;
        float lengthScale = 1.0f;
        float depthScale = 1.0f;
        float riseSpread = 0.0f;
        float sideSpread = 0.0f;
        float heightSpread = 0.0f;
    };

    struct stSource {
        int frames = 0;  // frames of sparks still to come; 0 idle
        clVector3f velocity;
        float level = 0.0f;
        clVector3f offset;  // contact point minus car
    };

    // A burst on show and one waiting behind it.
    struct stBurst {
        int timer = -1;
        std::unique_ptr<clDrawObject> model;
        clMatrix44f orientation = clMatrix44f::Identity();
        clVector3f offset;
        int pendingTimer = -1;
        clMatrix44f pendingOrientation = clMatrix44f::Identity();
        clVector3f pendingOffset;
    };

    clCarSpark(clCarEffectData const& data, bool ownCar);
    ~clCarSpark();
    clCarSpark(clCarSpark const&) = delete;
    clCarSpark& operator=(clCarSpark const&) = delete;

    // Reads both sources, emits sparks and advances the burst; nothing without an effect manager.
    void Update(clCarEffect::stUpdateParam const& param);
    // Emits one batch of sparks; delta is the car's move of this frame.
    static void WakeSpark(clVector3f const& delta, float carY, stWakeParam const& wake);
    void Draw();

    static void UpdateSpark(stParticleObject* particle);

    stSource const& GetSource(int source) const { return source == SOURCE_WALL ? m_sourceA : m_sourceB; }
    // Null for cars other than the own car.
    stBurst const* GetBurst() const { return m_burst.get(); }

private:
    void ReadSource(clCarEffect::stUpdateParam const& param, int source, clVector3f const& car, stSource& out);
    void PlaceBurst(clCarEffect::stUpdateParam const& param, clVector3f const& car, clVector3f const& delta);
    void AdvanceBurst(clVector3f const& car);

    bool m_ownCar = false;
    clVector3f m_prevCarPosition;
    stSource m_sourceA;
    stSource m_sourceB;
    std::unique_ptr<stBurst> m_burst;
};
