#pragma once

#include "effects/clParticleManager.h"
#include "effects/stParticleObject.h"

#include <memory>

// The race's smoke particles, in layers by the buffer they are drawn into. Only the full-size
// layer exists so far; its particles age and die but are not drawn yet.
class clSmokeManager {
public:
    enum enLayer {
        LAYER_REDUCTION_SMALL = 0,
        LAYER_REDUCTION_LARGE = 1,
        LAYER_FULL = 2,
        LAYER_COUNT = 3,
    };
    static constexpr int FULL_CAPACITY = 600;

    clSmokeManager();
    ~clSmokeManager();
    clSmokeManager(clSmokeManager const&) = delete;
    clSmokeManager& operator=(clSmokeManager const&) = delete;

    // Copies the particle into the first free slot of the layer; false when the layer does not
    // exist or is full.
    bool AddObject(stParticleObject const& particle, enLayer layer);
    // Ages every particle by one frame of framePer (1 at 60 frames per second).
    void Update(float framePer);
    int GetLiveCount(enLayer layer) const;

    // The default step of a particle without its own update function.
    static bool StepByRates(stParticleObject& particle, float framePer);

private:
    std::unique_ptr<clParticleManager<stParticleObject>> m_full;
};
