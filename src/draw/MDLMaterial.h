/*
 * Reads a model's material directly from the file's bytes: each accessor decodes its value from a
 * fixed offset in the 180-byte record when called. The animation block lies outside the record, at
 * a file offset that the record stores, with 0 meaning none.
 */
#pragma once

#include "common/clVector4f.h"
#include "draw/teFileRecord.h"

// Scrolling and sprite-sheet parameters of an animated material.
struct stMDLMaterialAnimation {
    float uSpeed = 0.0f;
    float vSpeed = 0.0f;
    int32_t stepCount = 0;
    float stepRate = 0.0f;
};

// One material record of a model file (180 bytes).
class MDLMaterial : public teFileRecord<180> {
public:
    enum enFlag : uint8_t {
        FLAG_TRANSLUCENT = 0x1,
        FLAG_SCROLL = 0x2,
        FLAG_STEPS = 0x4,
        FLAG_SECOND_SCROLL = 0x8,
        FLAG_SHADOW_RECEIVER = 0x10,
        FLAG_ROAD_REFLECTION = 0x20,
        // Combines to 0xE, so an AND with it is non-zero when at least one of the three animation
        // bits is set.
        FLAG_ANIMATED = FLAG_SCROLL | FLAG_STEPS | FLAG_SECOND_SCROLL,
    };
    // The order is part of the file format: textureIndex reads two bytes at 168 + 2 * value, so
    // TEX_COLOR_MAP (5) is at 178, the record's last two bytes.
    enum enTexture { TEX_DIFFUSE, TEX_SPECULAR, TEX_REFLECTION, TEX_ENVIRONMENT, TEX_NORMAL_MAP, TEX_COLOR_MAP, TEX_COUNT };
    static constexpr uint32_t ANIMATION_SIZE = 16;

    using teFileRecord::teFileRecord;

    uint8_t flags() const { return u8(0); }
    bool cullOn() const { return u8(4) != 0; }
    uint32_t cullFace() const { return u32(8); }
    bool alphaTestOn() const { return u8(12) != 0; }
    uint32_t alphaFunc() const { return u32(16); }
    float alphaRef() const { return f32(20); }
    bool blendOn() const { return u8(24) != 0; }
    // The whole byte: the material builder tells a blend byte of exactly 1 from other true values.
    uint8_t blendByte() const { return u8(24); }
    uint32_t blendSrc() const { return u32(28); }
    uint32_t blendDst() const { return u32(32); }
    bool depthTest() const { return u8(36) != 0; }
    bool depthWrite() const { return u8(37) != 0; }
    bool lit() const { return u8(38) != 0; }
    // The four colours take 16 bytes each, from 40 up to 104, where the shininess starts.
    clVector4f ambient() const { return colour(40); }
    clVector4f diffuse() const { return colour(56); }
    clVector4f specular() const { return colour(72); }
    clVector4f emission() const { return colour(88); }
    float shininess() const { return f32(104); }
    uint32_t animationOffset() const { return u32(156); }
    // Tests only the offset; animation() still returns zeros if the block does not fit in the
    // file.
    bool hasAnimation() const { return animationOffset() != 0; }
    stMDLMaterialAnimation animation() const {
        stMDLMaterialAnimation result;
        uint32_t const at = animationOffset();
        // The whole 16-byte block must lie inside the file before its four values are read;
        // otherwise the zero defaults are returned.
        if (at != 0 && m_file.contains(at, ANIMATION_SIZE)) {
            result.uSpeed = m_file.f32(at);
            result.vSpeed = m_file.f32(at + 4);
            result.stepCount = m_file.i32(at + 8);
            result.stepRate = m_file.f32(at + 12);
        }
        return result;
    }
    // Index into the model's texture table; negative means no texture.
    int16_t textureIndex(enTexture texture) const { return i16(168 + 2 * static_cast<uint32_t>(texture)); }

private:
    clVector4f colour(uint32_t field) const { return {f32(field), f32(field + 4), f32(field + 8), f32(field + 12)}; }
};
