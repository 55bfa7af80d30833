#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "effects/clParticleManager.h"
#include "effects/stParticleObject.h"

#include <memory>

class clDrawMotion;
class clDrawObject;
class clDrawPrimitiveVBO;

// The water that shoots up where a fire hydrant stood: an animated column that grows to full size
// in seven updates and turns about the vertical to face the camera, crowned by drops launched
// from its top every fourth update. A spray switches itself off once its place falls behind the
// camera, or shrinks away after 30000 updates. Counts raw updates. The debris manager owns two;
// a hit hydrant starts one with Set and polls GetEffectVisibFlag. Main thread only.
class clEffectFfw {
public:
    static constexpr int DROP_COUNT = 12;
    static char const* const COLUMN_MODEL;
    static char const* const COLUMN_MOTION;
    static char const* const DROP_MODEL;
    static constexpr float FULL_STRENGTH = 3.2f;
    static constexpr int ACTIVE_LIMIT = 30000;  // updates on before the spray shrinks away

    clEffectFfw();
    ~clEffectFfw();
    clEffectFfw(clEffectFfw const&) = delete;
    clEffectFfw& operator=(clEffectFfw const&) = delete;

    // Switches the spray on at a place; a spray that is on moves there. Size and drops carry on.
    void Set(clVector3f position);
    // Whether the spray is on; the same for any argument (hydrants pass their spray's number).
    bool GetEffectVisibFlag(int index) const;
    // Puts the column's motion back to its first frame.
    void Start();
    void Update();
    void Draw();
    void ParticleDraw();
    // False when all 12 slots hold live drops.
    bool AddObject(stParticleObject const& particle);

    // For the owner's tests.
    clVector3f const& GetStrength() const;
    clVector3f const& GetSprayPosition() const;
    int GetActiveFrames() const;
    clMatrix44f const& GetColumnMatrix() const;
    stParticleObject const& GetDrop(int slot) const;
    int CountLiveDrops() const;
    int GetDrawnDrops() const;  // instances the last ParticleDraw gave the batch
    clDrawMotion const* GetMotion() const;

    bool drawEnable = false;  // the column is drawn only while set

private:
    struct stPimpl;
    void Move();
    void EmitDrop();
    void AnimateColumn();

    std::unique_ptr<stPimpl> m_pimpl;
    std::unique_ptr<clDrawObject> m_column;
};
