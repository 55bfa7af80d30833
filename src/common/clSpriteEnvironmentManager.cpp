/*
 * Owns the sprite and mask programs and remembers which of them is bound, so that consecutive
 * batches can skip redundant binds. The programs are created once the shader table exists; until
 * then useShader returns false and leaves the current program alone.
 */
#include "common/clSpriteEnvironmentManager.h"

#include "common/clShaderManager.h"
#include "common/emBlendMode.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

namespace nsSpriteManager {

clSpriteEnvironmentManager::clSpriteEnvironmentManager() {
    sm_instance = this;
    prepareShaders();
}

clSpriteEnvironmentManager::~clSpriteEnvironmentManager() {
    clRenderState* const rs = clRenderState::getInstance();
    if (rs != nullptr && m_own_shader && m_mask_image > 0) {
        stTextureState texture = rs->GetTextureState();
        // Unit 1 carries the mask texture, so it is switched off when a mask was the last thing
        // set there.
        texture.unit[1].enable = 0;
        rs->SetTextureState(texture);
    }
}

void clSpriteEnvironmentManager::resetCache() {
    // Only the record is dropped, nothing is unbound: a releaseShader right after this does
    // nothing.
    m_current_shader = SHADER_NONE;
    m_image = -1;
    m_mask_image = -1;
    m_blend = nsSprite::BLEND_UNSET;
    m_depth_test = -1;
    m_depth_write = -1;
    for (int i = 0; i < 4; ++i) {
        m_modulate[i] = -1.0f;
        m_offset[i] = -1.0f;
    }
}

void clSpriteEnvironmentManager::prepareShaders() {
    // An early return leaves m_sprite null, so a later call can try again.
    if (m_sprite != nullptr || clShaderManager::getInstance() == nullptr || GetGLUseProgram() != 0) {
        return;
    }
    // The leading :: picks the shader table's constant, as the class has a slot of the same name.
    m_sprite = std::make_unique<clShader>(::SHADER_SPRITE);
    m_mask = std::make_unique<clShader>(::SHADER_SPRITE_MASK);
    if (m_sprite->isOpen()) {
        m_sprite->bind();
        m_sprite->setUniform1i(UNIFORM_TEXTURE, 0);
        clShader::unbind();
    }
    if (m_mask->isOpen()) {
        m_mask->bind();
        m_mask->setUniform1i(UNIFORM_TEXTURE, 0);
        m_mask->setUniform1i(UNIFORM_MASK_TEX, 1);
        clShader::unbind();
    }
}

clShader const* clSpriteEnvironmentManager::shader(int slot) const {
    clShader const* const s = slot == SHADER_SPRITE ? m_sprite.get() : slot == SHADER_MASK ? m_mask.get() : nullptr;
    return s != nullptr && s->isOpen() ? s : nullptr;
}

bool clSpriteEnvironmentManager::useShader(int slot) {
    clShader const* const s = shader(slot);
    if (s == nullptr) {
        return false;
    }
    if (m_current_shader != slot) {
        s->bind();
        m_current_shader = slot;
    }
    return true;
}

void clSpriteEnvironmentManager::releaseShader() {
    if (m_current_shader != SHADER_NONE) {
        clShader::unbind();
        m_current_shader = SHADER_NONE;
    }
}

}  // namespace nsSpriteManager
