#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector2f.h"
#include "effects/clParticleManager.h"
#include "effects/stParticleObject.h"

#include <array>
#include <memory>
#include <vector>

class clDrawMaterial;
class clDrawPrimitiveVBO;

// The flames of one race in two pools, each drawn as one instanced batch of camera-facing sprites:
// nitro flames burning on the road (1000, stepping one sprite-sheet cell per frame of age) and
// exhaust flames (90, each riding its muffler's world matrix, which the emitting car keeps current
// and which must outlive every flame pointing at it). Main thread only.
class clNitroFireManager {
public:
    static constexpr int NITRO_CAPACITY = 1000;
    static constexpr int AFTER_FIRE_CAPACITY = 90;
    static char const* const NITRO_MODEL;
    static char const* const AFTER_FIRE_MODEL;

    struct stNitroFireParticle : stParticleObject {
        float startDelay = 0.0f;  // frames after the add before the flame shows
    };
    struct stAfterFireParticle : stParticleObject {
        // The muffler's world matrix: the flame sits at row 2 x position.z + the translation.
        clMatrix44f const* emitterMatrix = nullptr;
    };

    clNitroFireManager();
    ~clNitroFireManager();
    clNitroFireManager(clNitroFireManager const&) = delete;
    clNitroFireManager& operator=(clNitroFireManager const&) = delete;

    // False, with nothing changed, when the pool is full.
    bool AddObject(stNitroFireParticle const& flame);
    bool AddAfterFireObject(stAfterFireParticle const& flame);
    void Update();
    void DrawParticle();
    void DrawReductionParticle() {}

    // Writes the instances of both kinds as DrawParticle draws them, frees nitro flames behind the
    // camera, and returns how many nitro (first) and exhaust (second) instances were written.
    std::array<int, 2> PrepareDraw();
    // Exhaust flames that point into [first, last) are freed: their emitter is going first.
    void ReleaseAfterFire(clMatrix44f const* first, clMatrix44f const* last);

    // The cell table, built once from the nitro material's sheet: cell width and height are its
    // step values, the count its step count; an unusable sheet gives the one cell (0, 0).
    static std::vector<clVector2f> CellTable(float du, float dv, int n);
    std::vector<clVector2f> const& GetCellTable() const { return m_cells; }

    stNitroFireParticle const& GetNitroParticle(int slot) const { return m_nitro->GetParticle(slot); }
    stAfterFireParticle const& GetAfterFireParticle(int slot) const { return m_afterFire->GetParticle(slot); }
    clMatrix44f const& GetNitroInstance(int k) const;
    clVector2f GetNitroUV(int k) const;
    clMatrix44f const& GetAfterFireInstance(int k) const;

private:
    static void SetupNitroMaterial(clDrawMaterial* material);

    std::unique_ptr<clDrawPrimitiveVBO> m_nitroBatch;
    std::unique_ptr<clDrawPrimitiveVBO> m_afterFireBatch;
    std::unique_ptr<clParticleManager<stNitroFireParticle, NITRO_CAPACITY>> m_nitro;
    std::unique_ptr<clParticleManager<stAfterFireParticle, AFTER_FIRE_CAPACITY>> m_afterFire;
    std::vector<clVector2f> m_cells;
    std::vector<clMatrix44f> m_nitroInstances;
    std::vector<clVector2f> m_nitroUV;
    std::vector<clMatrix44f> m_afterFireInstances;
};
