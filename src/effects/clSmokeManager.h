#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "draw/DrawMath.h"
#include "effects/clParticleManager.h"
#include "effects/stParticleObject.h"

#include <memory>

class clDrawPrimitiveVBO;

// Every smoke particle of one race, in up to four layers, each a particle pool drawn as one
// instanced batch of a single puff model. Layers 0, 1 and 3 go into the reduced particle buffer,
// layer 2 at full size straight into the scene. Main thread only.
class clSmokeManager {
public:
    enum enLayer {
        LAYER_TYRE = 0,   // tyre smoke
        LAYER_START = 1,  // start (burn-out) smoke
        LAYER_STEAM = 2,  // street steam, full size: San Francisco only
        LAYER_SNOW = 3,   // snow thrown up by the wheels: New York only
        LAYER_ALL = 4,    // every layer, for Draw only
    };
    static constexpr int LAYER_COUNT = 4;
    static constexpr int CAPACITY[LAYER_COUNT] = {600, 500, 600, 300};
    static char const* const SMOKE_MODEL[LAYER_COUNT];

    // A reduced-buffer puff that drifts with a vector its emitter owns.
    struct stReductionSmoke : stParticleObject {
        clVector3f const* followVector = nullptr;  // the emitter keeps it valid while the race lives
        float followRate = 0.0f;
    };

    // steam builds layer 2, snow layer 3; layers 0 and 1 always exist.
    clSmokeManager(bool steam, bool snow);
    ~clSmokeManager();
    clSmokeManager(clSmokeManager const&) = delete;
    clSmokeManager& operator=(clSmokeManager const&) = delete;

    // Layer 2 only; false for any other layer, an absent layer 2 or a full pool.
    bool AddObject(stParticleObject const& particle, enLayer layer);
    // Layers 0, 1 and 3; false for layer 2, any other value, an absent layer 3 or a full pool.
    bool AddReductionSmoke(stReductionSmoke const& particle, enLayer layer);
    // Puffs that follow a vector inside [first, last) follow nothing from now on: their emitter is
    // going before them.
    void DetachFollowers(clVector3f const* first, clVector3f const* last);
    // Advances every existing layer once and counts its live particles.
    void Update();
    // Draws one layer 0..3 or all four (4); a layer whose last Update counted none draws nothing.
    // With area given, the part of the screen the drawn puffs cover is added to it.
    void Draw(enLayer layer, nsDrawMath::stScreenArea* area = nullptr);
    // Draws one existing layer 0..3 as Draw would, but with a single puff shrunk to a point, so
    // that the layer's drawing state reaches the renderer while no pixel changes.
    void DrawUnseen(enLayer layer);

    // Live particles the last Update found; -1 outside 0..3.
    int GetBufferUsed(enLayer layer) const;
    // Capacity minus the last count; 0 for an absent layer, -1 outside 0..3.
    int GetBufferSpace(enLayer layer) const;
    bool HasLayer(enLayer layer) const;

    // Read-only walks of the pools, for the callers' tests.
    stReductionSmoke const& GetReductionSmoke(enLayer layer, int slot) const;
    stParticleObject const& GetSteam(int slot) const;

private:
    using TyrePool = clParticleManager<stReductionSmoke, 600>;
    using StartPool = clParticleManager<stReductionSmoke, 500>;
    using SteamPool = clParticleManager<stParticleObject, 600>;
    using SnowPool = clParticleManager<stReductionSmoke, 300>;

    struct stCamera {
        clVector3f position;
        clVector3f axisZ;
        float rotation[3][3] = {};
    };

    static stCamera CameraFromView();
    template <typename Pool>
    static int CountLive(Pool const& pool);
    template <typename Pool>
    static void Detach(Pool& pool, clVector3f const* first, clVector3f const* last);
    template <typename Pool>
    void DrawPool(Pool& pool, clDrawPrimitiveVBO* batch, stCamera const& camera, nsDrawMath::stScreenArea* area);
    void SetupMaterials();

    std::unique_ptr<TyrePool> m_tyre;
    std::unique_ptr<StartPool> m_start;
    std::unique_ptr<SteamPool> m_steam;  // null off San Francisco
    std::unique_ptr<SnowPool> m_snow;    // null off New York
    std::unique_ptr<clDrawPrimitiveVBO> m_batch[LAYER_COUNT];
    int m_used[LAYER_COUNT] = {};
};
