#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "common/clVector4f.h"
#include "effects/teDebrisBurst.h"

#include <memory>

// A burst of scraps of paper (vending machines) thrown out of a broken roadside object: one particle per update for
// 50 updates, at most 10 alive at once, drawn as one instanced batch. The debris manager
// owns three and updates all of them every frame. Main thread only.
class clDestoryPaper {
public:
    static constexpr int CAPACITY = 10;
    using Burst = teDebrisBurst<CAPACITY>;
    static stDebrisTuning const TUNING;

    clDestoryPaper();
    ~clDestoryPaper();
    clDestoryPaper(const clDestoryPaper&) = delete;
    clDestoryPaper& operator=(const clDestoryPaper&) = delete;

    // Starts a burst unless one is emitting: position: the broken object's place, where the particles start (plus the lead).
    // velocity: the hitting car's motion; matrix: the car's display matrix; color: the offset colour
    // of every particle. The index is not used.
    void Set(clVector3f position, clVector3f velocity, clMatrix44f const& matrix, clVector4f color, int index);
    void Update();
    void Draw();
    // False when all 10 slots hold live particles.
    bool AddObject(stParticleObject const& particle);

    Burst const& GetBurst() const { return *m_pimpl; }

    bool active = false;  // emitting; a burst that is not is free for the next request

private:
    std::unique_ptr<Burst> m_pimpl;
};
