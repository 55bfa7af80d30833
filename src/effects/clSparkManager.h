#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "effects/clParticleManager.h"
#include "effects/stParticleObject.h"

#include <array>
#include <memory>

class clDrawPrimitiveVBO;

// The sparks of one race: a pool of 80 and one instanced batch of a thin streak model. Each spark
// is drawn as a streak along its flight that turns its broad side to the camera; sparks behind the
// camera are freed. Main thread only.
class clSparkManager {
public:
    static constexpr int CAPACITY = 80;
    static char const* const SPARK_MODEL;

    struct stObject : stParticleObject {
        float directionWeight = 0.0f;  // weight of startDirection against the flight direction
        clVector3f startDirection;     // unit direction at emission
        float floorY = 0.0f;           // the spark's update frees it 7 below this height
    };

    clSparkManager();
    ~clSparkManager();
    clSparkManager(clSparkManager const&) = delete;
    clSparkManager& operator=(clSparkManager const&) = delete;

    // False, with nothing changed, when all 80 slots are live.
    bool AddObject(stObject const& spark);
    void Update();
    // PrepareDraw, then one draw of the instances written.
    void Draw();
    // Writes one instance matrix per live spark in front of the camera (or level with it), in slot
    // order, frees those behind it, and returns how many were written.
    int PrepareDraw();

    stObject const& GetParticle(int slot) const { return m_pool->GetParticle(slot); }
    // Instance k of the last PrepareDraw; identity outside 0..79.
    clMatrix44f const& GetInstanceMatrix(int k) const;

private:
    std::unique_ptr<clParticleManager<stObject, CAPACITY>> m_pool;
    std::unique_ptr<clDrawPrimitiveVBO> m_batch;
    std::array<clMatrix44f, CAPACITY> m_instances;
};
