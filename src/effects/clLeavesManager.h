#pragma once

#include "common/clMatrix44f.h"
#include "effects/clParticleManager.h"
#include "effects/stParticleObject.h"

#include <array>
#include <memory>

class clDrawPrimitiveVBO;

// The dead leaves the cars kick up on San Francisco: three pools of 130, one per leaf model, each
// drawn as one instanced batch. The leaves come from each car's clCarFallenLeaves with UpdateLeaves
// as their rule; the manager itself has no course test. Main thread only.
class clLeavesManager {
public:
    static constexpr int POOLS = 3;
    static constexpr int CAPACITY = 130;
    static char const* const LEAVES_MODEL[POOLS];

    clLeavesManager();
    ~clLeavesManager();
    clLeavesManager(clLeavesManager const&) = delete;
    clLeavesManager& operator=(clLeavesManager const&) = delete;

    // Into a pool chosen at random; false, with nothing changed, when that pool is full (the other
    // two are not tried).
    bool AddObject(stParticleObject const& leaf);
    // One frame of every pool, slot by slot across the three pools.
    void Update();
    // PrepareDraw, then one draw call per pool that has leaves to show.
    void Draw();
    // Writes the instances of the leaves to draw (updated at least once, not behind the camera)
    // and returns how many each pool has.
    std::array<int, POOLS> PrepareDraw();

    // The rule of every leaf: fades after 10 frames, sinks, and jitters along its velocity.
    static void UpdateLeaves(stParticleObject* leaf);

    stParticleObject const& GetParticle(int pool, int slot) const;
    // Instance k of pool `pool` written by the last PrepareDraw; identity outside the range.
    clMatrix44f const& GetInstanceMatrix(int pool, int k) const;

private:
    using Pool = clParticleManager<stParticleObject, CAPACITY>;
    struct stPimpl;

    std::unique_ptr<stPimpl> m_pimpl;
    std::array<std::unique_ptr<clDrawPrimitiveVBO>, POOLS> m_batches;
    std::array<std::unique_ptr<Pool>, POOLS> m_pools;
    std::array<std::array<clMatrix44f, CAPACITY>, POOLS> m_instances;
};
