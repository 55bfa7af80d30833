#pragma once

#include "effects/clMaterialMask.h"

#include <cstdint>

// Sets the material mask and the shader flag for the draws of its lifetime; when it goes the old
// shader flag comes back first, then the old mask, also when a draw throws.
class clMaterialMaskWithShader {
public:
    clMaterialMaskWithShader(std::uint32_t mask, bool useShader);
    ~clMaterialMaskWithShader();
    clMaterialMaskWithShader(clMaterialMaskWithShader const&) = delete;
    clMaterialMaskWithShader& operator=(clMaterialMaskWithShader const&) = delete;

private:
    clMaterialMask m_mask;
    bool m_old_shader;
};
