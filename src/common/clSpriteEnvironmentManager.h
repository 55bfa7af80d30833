#pragma once

#include "common/clShader.h"
#include "common/teSingleton.h"

#include <memory>

namespace nsSpriteManager {

// What every sprite manager shares: the two sprite programs and the cache of the render state the
// last batch set, so that a draw sends only what changed. Kept alive while any manager exists.
// Main thread (or a fiber while the main thread waits).
class clSpriteEnvironmentManager : public teSingletonRef<clSpriteEnvironmentManager> {
public:
    enum emShaderSlot { SHADER_NONE = -1, SHADER_SPRITE = 0, SHADER_MASK = 1 };
    // Uniform slots of the two programs, in the shader table's order.
    static constexpr int UNIFORM_TEXTURE = 0;
    static constexpr int UNIFORM_MODULATE = 1;
    static constexpr int UNIFORM_OFFSET = 2;
    static constexpr int UNIFORM_MASK_TEX = 3;

    clSpriteEnvironmentManager();
    ~clSpriteEnvironmentManager();
    clSpriteEnvironmentManager(clSpriteEnvironmentManager const&) = delete;
    clSpriteEnvironmentManager& operator=(clSpriteEnvironmentManager const&) = delete;

    // Forgets every cached value, so that the next batch sets everything.
    void resetCache();
    // Takes the programs from the shader table once it exists and points their samplers at
    // units 0 and 1; only while no program of a caller is current.
    void prepareShaders();
    // Makes program slot current (binding only when another one is); false without programs.
    bool useShader(int slot);
    // Back to no program when one of ours is current.
    void releaseShader();
    clShader const* shader(int slot) const;

    bool m_own_shader = true;  // no program of a caller was current when the draw began
    int m_current_shader = SHADER_NONE;
    float m_modulate[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    float m_offset[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    int m_image = -1;
    int m_mask_image = -1;
    int m_blend = 7;
    int m_depth_test = -1;
    int m_depth_write = -1;

private:
    std::unique_ptr<clShader> m_sprite;
    std::unique_ptr<clShader> m_mask;
};

}  // namespace nsSpriteManager
