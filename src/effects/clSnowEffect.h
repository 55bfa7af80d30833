#pragma once

#include "common/clVector3f.h"
#include "draw/DrawPolygon.h"

#include <array>
#include <cstdint>
#include <memory>

// New York's falling snow: up to 599 flakes spawned around the camera (after the race's end ahead
// of the own car), falling with a little drift, killed below the car or behind the camera, and
// drawn as textured point sprites. Two switches drive it through the effect manager: `enable`
// (the scenery sets it every frame) and `addSnow` (from the own car's second lap). Three gate
// segments the own car passes in order select boxes in which no flake may be spawned. Main thread
// only.
class clSnowEffect {
public:
    static constexpr int SLOTS = 600;
    static constexpr int MAX_FLAKES = 599;  // slot 599 is never used
    static constexpr int GATES = 3;
    static char const* const TEXTURE_FILE;

    struct clSnowObject {
        clVector3f position;
        clVector3f velocity;  // per 60 Hz frame, subtracted (y > 0 falls)
        bool live = false;
    };
    struct stGate {
        float x0, z0, x1, z1;
    };
    struct stBox {  // no flake is spawned where xMin < x < xMax and zMin < z < zMax
        float xMin, xMax, zMax, zMin;
    };
    static stGate const SNOW_POINT[GATES];
    static stBox const SNOW_AREA[GATES];

    // The point spawning centres on after the race: the reference point of the last race's finish
    // camera, owned by the attract state above this layer. Without a source it is the origin.
    using ReferenceSource = clVector3f (*)();
    static void SetReferenceSource(ReferenceSource source);

    clSnowEffect();
    ~clSnowEffect();
    clSnowEffect(clSnowEffect const&) = delete;
    clSnowEffect& operator=(clSnowEffect const&) = delete;

    void Update();
    // Spawns flake `index` around `base`; false when nothing was spawned (a live flake, an index
    // outside 0..599, no own car record, or a start inside the current no-spawn box).
    bool SetSnow(clVector3f base, int index);
    void Draw();
    // Writes the live flakes into the draw list and returns how many leading entries are drawn.
    int PrepareDraw();

    void SetEnable(bool on) { m_enable = on; }
    void SetAddSnow(bool on) { m_addSnow = on; }
    bool IsEnable() const { return m_enable; }
    bool IsAddSnow() const { return m_addSnow; }
    int GetFlakeCount() const { return m_flakeCount; }
    int GetGateIndex() const { return m_gateIndex; }
    int GetTexture() const;
    clSnowObject const& GetFlake(int index) const;
    DrawPolygon::stVertex3D const& GetVertex(int index) const;
    // The shared pacing counter of flakeCount's growth (0 at program start).
    static void ResetPacing();

private:
    struct stPimpl;
    struct stFrame;
    stFrame ReadFrame() const;
    // SetSnow with the frame's camera and car already read: the update reads them once for all
    // its flakes.
    bool Spawn(stFrame const& f, clVector3f base, int index);
    bool InNoSpawnBox(clVector3f const& p) const;
    void PassGate(clVector3f const& car);
    void GLDraw(int count) const;

    std::unique_ptr<stPimpl> m_pimpl;
    bool m_enable = false;
    int32_t m_flakeCount = 1;
    int32_t m_gateIndex = 0;
    bool m_addSnow = false;
};
