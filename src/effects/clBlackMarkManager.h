#pragma once

#include "effects/clBlackMark.h"
#include "effects/clBlackMarkHandle.h"
#include "effects/clEffectSlotTable.h"
#include "effects/clNitroBlackMarkHandle.h"
#include "effects/clStripVertices.h"

#include <cstdint>

// The race's tyre and nitro marks: 32 strips of each kind, handed out through handles. Marks
// darken the road: each kind is drawn as one triangle strip, in one draw call, whose texture is
// subtracted from what lies under it. Tyre marks stay until their ring overwrites them; nitro
// marks fade by 0.03 a frame. Owned by the effect manager; main thread only.
class clBlackMarkManager {
public:
    static constexpr int STRIP_COUNT = 32;  // per kind
    static constexpr float NITRO_FADE = 0.03f;
    static char const* const TEXTURE_FILE;
    static char const* const NITRO_TEXTURE_FILE;

    clBlackMarkManager();
    ~clBlackMarkManager();
    clBlackMarkManager(clBlackMarkManager const&) = delete;
    clBlackMarkManager& operator=(clBlackMarkManager const&) = delete;

    // A new strip of that many vertices in the lowest free entry of its kind; the empty handle
    // when all 32 are taken.
    clBlackMarkHandle CreateBlackMark(int capacity);
    clNitroBlackMarkHandle CreateNitroBlackMark(int capacity);
    // Destroy the handle's strip while it is live; a stale or empty handle changes nothing.
    void ReleaseBlackMark(clBlackMarkHandle const* handle);
    void ReleaseNitroBlackMark(clNitroBlackMarkHandle const* handle);
    bool IsLive(clBlackMarkHandle const& handle) const { return m_tyre.IsLive(handle.Get()); }
    bool IsLive(clNitroBlackMarkHandle const& handle) const { return m_nitro.IsLive(handle.Get()); }
    // The handle's strip while it is live, else none.
    clBlackMark* Find(clBlackMarkHandle const& handle) const { return m_tyre.Get(handle.Get()); }
    clBlackMark* Find(clNitroBlackMarkHandle const& handle) const { return m_nitro.Get(handle.Get()); }

    // Nitro marks fade; tyre marks keep their alpha.
    void Update();
    // All visible tyre strips in one draw, then all visible nitro strips in another; each drawn
    // strip counts once in the performance monitor.
    void Draw() const;

    // Entry 0..31 tyre strips, 32..63 nitro strips; none for an empty entry or outside 0..63.
    clBlackMark const* GetStrip(int entry) const;
    // Texture table slots, -1 when the texture could not be loaded.
    int GetTexture() const { return m_texture; }
    int GetNitroTexture() const { return m_nitroTexture; }

private:
    using Table = clEffectSlotTable<clBlackMark, STRIP_COUNT>;

    void Reserve();
    void DrawKind(Table const& table, int texture) const;

    int32_t m_texture = -1;
    int32_t m_nitroTexture = -1;
    Table m_tyre;
    Table m_nitro;
    // The strip being drawn; reserved for the largest kind as strips are made.
    mutable clStripVertices m_strip;
    std::size_t m_reserve[2] = {};
};
