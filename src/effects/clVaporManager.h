#pragma once

#include "effects/clEffectSlotTable.h"
#include "effects/clStripVertices.h"
#include "effects/clVapor.h"
#include "effects/clVaporHandle.h"

#include <cstdint>

class clCarDispInterface;

// The race's vapour ribbons: up to 16, handed out through handles, aged once per frame and drawn
// additively as one shared triangle strip in one draw call. Owned by the effect manager; main
// thread only.
class clVaporManager {
public:
    static constexpr int RIBBON_COUNT = 16;
    static char const* const TEXTURE_FILE;

    clVaporManager();
    ~clVaporManager();
    clVaporManager(clVaporManager const&) = delete;
    clVaporManager& operator=(clVaporManager const&) = delete;

    // A new ribbon in the lowest free slot; the empty handle when all 16 are taken.
    clVaporHandle CreateVapor(int capacity, clCarDispInterface const* car, bool isOwnCar);
    // Destroys the handle's ribbon while it is live; a stale or empty handle changes nothing.
    void ReleaseVapor(clVaporHandle const* handle);
    bool IsLive(clVaporHandle const& handle) const { return m_trails.IsLive(handle.Get()); }
    clVapor* Find(clVaporHandle const& handle) const { return m_trails.Get(handle.Get()); }

    // Ages every ribbon against the own car and the camera, with this frame's wobble.
    void Update();
    // The same with given surroundings and wobble, for every ribbon.
    void Update(clVapor::stSurroundings const& around, clVapor::stWobble const& wobble);
    void Draw();

    // What the own car's records and the effect manager's view give this frame.
    static clVapor::stSurroundings Surroundings();

    clVapor const* GetRibbon(int slot) const { return m_trails.GetSlot(slot); }
    int GetTexture() const { return m_texture; }
    bool GetCullFlag() const { return m_cullFlag; }
    bool GetDrawEnable() const { return m_drawEnable; }
    void SetDrawEnable(bool on) { m_drawEnable = on; }

private:
    int32_t m_texture = -1;
    clEffectSlotTable<clVapor, RIBBON_COUNT> m_trails;
    bool m_cullFlag = false;
    bool m_drawEnable = true;
    clStripVertices m_strip;
    std::size_t m_reserve = 0;
};
