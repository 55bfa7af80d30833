/*
 * Bakes a car's separate textures into single ones by drawing them into frame buffers. The body
 * merge layers colour, vinyl and shadow in one pass over three texture units; the wheel merge
 * draws a standard texture and then replaces one quarter of it with the chosen one. Both push the
 * render state and matrices, draw flat on a unit square and pop them again. Texture slots are
 * acquired for the merge and released once drawing has finished.
 */
#include "effects/clCarTextureMerge.h"

#include "common/MathUtil.h"
#include "common/clConfig.h"
#include "draw/clDrawScreen.h"
#include "effects/CarTexture.h"
#include "effects/clCarData.h"
#include "effects/clCarFBOManager.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

namespace {

constexpr int TEXTURE_UNIT_COUNT = stTextureState::UNIT_COUNT;

// The flat, unlit, untested state of both merges, set on a pushed render state.
// The body merge keeps the alpha test as it was, the wheel merge switches it off.
void SetMergeState(clRenderState& rs, stTextureState const& texture, stTextureCombine const* unit1Combine,
                   bool alphaTestOff) {
    // Starts from copies of the current state, so fields not named here keep the caller's values.
    // Callers push first, and their Pop undoes the changes.
    stColorState color = rs.GetColorState();
    stWriteState write = rs.GetWriteState();
    if (alphaTestOff) {
        write.b.is_alpha_test = 0;
    }
    color.b.is_color_blend = 0;
    color.b.is_color_material = 0;
    color.color[0] = color.color[1] = color.color[2] = color.color[3] = 1.0f;
    write.b.is_cull = 0;
    write.b.is_depth_test = 0;
    write.shade_model = GL_FLAT;
    rs.SetTextureState(texture);
    if (unit1Combine != nullptr) {
        rs.SetTextureCombineState(1, *unit1Combine);
    }
    rs.SetColorState(color);
    rs.SetWriteState(write);
    rs.SetLighting(false);
}

// Identity projection and model, and the unit square as the view, uploaded.
void PushUnitSquareMatrices(clMatrixStack& ms) {
    ms.PushAll();
    clMatrix44f ortho;
    CreateOrtho2DMatrix(&ortho, 0.0f, 1.0f, 0.0f, 1.0f);
    ms.LoadIdentity(MATRIX_PROJECTION);
    ms.LoadMatrix(MATRIX_VIEW, ortho);
    ms.LoadIdentity(MATRIX_MODEL);
    ms.SetRenderMatrix();
}

void SetUnit(stTextureState::stUnit& unit, GLuint texture, GLenum environment) {
    // A missing texture switches its unit off, and the colour of the unit before passes through
    // unchanged.
    unit.enable = texture != 0 ? 1 : 0;
    unit.bind_type = GL_TEXTURE_2D;
    unit.bind_id = texture;
    unit.tex_env = environment;
}

// Unit 1 lays the vinyl over what unit 0 gave by the vinyl's own alpha and keeps that alpha.
stTextureCombine VinylCombine(stTextureCombine combine) {
    // Interpolation gives vinyl * a + previous * (1 - a): vinyl 1.0 with alpha 0.25 over 0.4 makes
    // 0.25 + 0.3 = 0.55.
    combine.combine_rgb = GL_INTERPOLATE;
    combine.source0_rgb = GL_TEXTURE;
    combine.operand0_rgb = GL_SRC_COLOR;
    combine.source1_rgb = GL_PREVIOUS;
    combine.operand1_rgb = GL_SRC_COLOR;
    combine.source2_rgb = GL_TEXTURE;
    combine.operand2_rgb = GL_SRC_ALPHA;
    // The output alpha is the one from unit 0, so see-through parts of the vinyl leave no holes in
    // the result.
    combine.combine_alpha = GL_REPLACE;
    combine.source0_alpha = GL_PREVIOUS;
    combine.operand0_alpha = GL_SRC_ALPHA;
    return combine;
}

bool UseIndexMesh() {
    clConfig const* const config = clConfig::getInstance();
    // Without a config the index mesh counts as in use, which sends the wheel merge down its plain
    // mipmap path.
    return config == nullptr || config->USE_INDEX_MESH;
}

}  // namespace

void clCarTextureMerge::MergeBodyTextures(clCarData const& data) {
    if (m_body_fbo == nullptr) {
        return;
    }
    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    stTextureState texture = rs.GetTextureState();
    stTextureCombine const combine = VinylCombine(rs.GetTextureCombineState(1));
    rs.Push();
    m_body_fbo->bind();
    // Must follow the bind, or it would clear whatever target was bound before.
    glClear(GL_COLOR_BUFFER_BIT);

    int const slots[3] = {nsCarTexture::Acquire(data.GetColorTexName()), nsCarTexture::Acquire(data.GetVinylTexName()),
                          nsCarTexture::Acquire(data.GetShadowTexName())};
    // Without a colour texture the vinyl and shadow lie over white.
    SetUnit(texture.unit[0], nsCarTexture::GetName(slots[0]), GL_MODULATE);
    SetUnit(texture.unit[1], nsCarTexture::GetName(slots[1]), GL_COMBINE);
    // Multiplies what the first two units gave: 0.55 under a shadow value of 0.5 becomes 0.275.
    SetUnit(texture.unit[2], nsCarTexture::GetName(slots[2]), GL_MODULATE);
    for (int unit = 3; unit < TEXTURE_UNIT_COUNT; ++unit) {
        texture.unit[unit].enable = 0;
    }
    SetMergeState(rs, texture, &combine, false);
    // The immediate-mode calls below go straight to GL, so the state set above has to be applied
    // first.
    rs.Setup();

    PushUnitSquareMatrices(ms);
    static constexpr float STRIP[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    glBegin(GL_TRIANGLE_STRIP);
    for (auto const& corner : STRIP) {
        // Texture coordinates equal the position, so each layer covers the whole target. They come
        // before glVertex2f, which takes the coordinates current at that moment.
        for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2}) {
            glMultiTexCoord2f(unit, corner[0], corner[1]);
        }
        glVertex2f(corner[0], corner[1]);
    }
    glEnd();
    // Waits for GL to finish, so the merge is complete before the textures are released.
    glFinish();
    ms.PopAll();

    for (int const slot : slots) {
        nsCarTexture::Release(slot);
    }
    rs.Pop();
    m_body_fbo->unbind();
    // The smaller levels are built from the finished image, so this comes last.
    clCarFBOManager::GenerateMipmap(m_body_fbo->getColorTexture());
}

void clCarTextureMerge::MergeWheelTextures(clCarData const& data) {
    if (m_wheel_fbo == nullptr) {
        return;
    }
    clRenderState& rs = *clRenderState::getInstance();
    stTextureState texture = rs.GetTextureState();
    // The polygons bind unit 0 themselves; nothing else may tint them.
    texture.unit[0].tex_env = GL_MODULATE;
    for (int unit = 1; unit < TEXTURE_UNIT_COUNT; ++unit) {
        texture.unit[unit].enable = 0;
    }
    rs.Push();
    SetMergeState(rs, texture, nullptr, true);

    char const* const standard = data.GetWheelDefaultLowBaseTexture();
    char const* const chosen = data.GetWheelLowColorTexture();
    // Both names are needed, and further down both textures too; otherwise nothing is drawn, while
    // the mipmap or compression step at the end still runs.
    if (standard[0] != '\0' && chosen[0] != '\0') {
        int const slotA = nsCarTexture::Acquire(standard);
        int const slotB = nsCarTexture::Acquire(chosen);
        GLuint const nameA = nsCarTexture::GetName(slotA);
        GLuint const nameB = nsCarTexture::GetName(slotB);
        if (nameA != 0 && nameB != 0) {
            clMatrixStack& ms = *clMatrixStack::getInstance();
            m_wheel_fbo->bind();
            PushUnitSquareMatrices(ms);
            clDrawScreen whole;
            whole.texture = nameA;
            whole.draw();
            glFinish();
            clDrawScreen quarter;
            quarter.texture = nameB;
            // Position and texture coordinates match, so the quarter from 0.5 to 1 in both
            // directions is taken from the same quarter of the chosen texture. It has to be drawn
            // second, over the standard one.
            quarter.vertex[0] = {0.5f, 1.0f, 0.5f, 1.0f};
            quarter.vertex[1] = {0.5f, 0.5f, 0.5f, 0.5f};
            quarter.vertex[2] = {1.0f, 1.0f, 1.0f, 1.0f};
            quarter.vertex[3] = {1.0f, 0.5f, 1.0f, 0.5f};
            quarter.draw();
            glFinish();
            ms.PopAll();
            m_wheel_fbo->unbind();
        }
        // Released even when a texture name was 0, since both slots were acquired.
        nsCarTexture::Release(slotA);
        nsCarTexture::Release(slotB);
    }
    rs.Pop();

    clCarFBOManager* const manager = clCarFBOManager::getInstance();
    // The compressed copy is made only outside the menu and without index meshes; otherwise
    // m_wheel_texture is left unchanged and the frame buffer's own texture gets mipmaps.
    if (manager != nullptr && !m_menu && !UseIndexMesh()) {
        m_wheel_texture = manager->CreateCompressedWheelFBO(m_wheel_fbo);
    } else {
        clCarFBOManager::GenerateMipmap(m_wheel_fbo->getColorTexture());
    }
}
