#pragma once

#include "common/clPoint2f.h"
#include "common/clPoint3f.h"
#include "common/emBlendMode.h"

#include <cstdint>

// One textured quad asked of the sprite manager. The caller builds it (usually on the stack) and
// fills every field; the manager copies it into a packet. The root kind takes its four corners as
// they stand; the derived kinds compute them in applyUser, which the manager calls once while the
// up-to-date flag stays set.
class clSpriteRootEntry {
public:
    clSpriteRootEntry() = default;
    virtual ~clSpriteRootEntry() = default;
    clSpriteRootEntry(clSpriteRootEntry const&) = default;
    clSpriteRootEntry& operator=(clSpriteRootEntry const&) = default;

    // Computes the corners from the kind's own fields; the root kind keeps them.
    virtual void applyUser() {}

    // The whole image: (0, 0), (1, 0), (1, 1), (0, 1) for both coordinate sets.
    void setWholeImageUV();

    std::int32_t m_image = 0;        // row of the image table
    std::int32_t m_mask_image = -1;  // 0 or less: no mask
    // Top-left, top-right, bottom-right, bottom-left; x right, y down, in projection pixels.
    clPoint3f m_vertex[4];
    float m_depth = 0.0f;            // sort key: larger depths are drawn first
    // Per corner; v counts downward from the image's top edge.
    clPoint2f m_uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    clPoint2f m_mask_uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    float m_modulate[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::uint8_t m_depth_test = 0;
    std::uint8_t m_depth_write = 0;
    std::int32_t m_blend = nsSprite::BLEND_AUTO;
    // Set by the manager once it called applyUser; clear it after changing what applyUser reads.
    std::uint8_t m_update = 0;
};
