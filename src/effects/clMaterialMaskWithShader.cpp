#include "effects/clMaterialMaskWithShader.h"

#include "draw/DrawSwitches.h"

clMaterialMaskWithShader::clMaterialMaskWithShader(std::uint32_t mask, bool useShader)
    : m_mask(mask), m_old_shader(SetUseShaderFlag(useShader)) {}

// The mask member is restored after this body, so the shader flag goes back first.
clMaterialMaskWithShader::~clMaterialMaskWithShader() {
    SetUseShaderFlag(m_old_shader);
}
