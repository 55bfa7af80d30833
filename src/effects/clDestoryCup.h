#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "common/clVector4f.h"
#include "effects/teDebrisBurst.h"

#include <memory>

// A burst of paper cups (bins) thrown out of a broken roadside object: one particle per update for
// 40 updates, at most 5 alive at once, drawn as one instanced batch. The debris manager
// owns three and updates all of them every frame. Main thread only.
class clDestoryCup {
public:
    static constexpr int CAPACITY = 5;
    using Burst = teDebrisBurst<CAPACITY>;
    static stDebrisTuning const TUNING;

    clDestoryCup();
    ~clDestoryCup();
    clDestoryCup(const clDestoryCup&) = delete;
    clDestoryCup& operator=(const clDestoryCup&) = delete;

    // Starts a burst unless one is emitting: position is not used: the particles start at the matrix last given to SetMat.
    // velocity: the hitting car's motion; matrix: the car's display matrix; color: the offset colour
    // of every particle. The index is not used.
    void Set(clVector3f position, clVector3f velocity, clMatrix44f const& matrix, clVector4f color, int index);
    // The bin's model matrix, whose origin lifted 10 along its Y axis the next burst starts from;
    // ignored while a burst is emitting.
    void SetMat(clMatrix44f const& matrix);
    void Update();
    void Draw();
    // False when all 5 slots hold live particles.
    bool AddObject(stParticleObject const& particle);

    Burst const& GetBurst() const { return *m_pimpl; }

    bool active = false;  // emitting; a burst that is not is free for the next request

private:
    std::unique_ptr<Burst> m_pimpl;
};
