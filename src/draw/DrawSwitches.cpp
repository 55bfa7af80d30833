/*
 * Holds four program-wide values behind setters that hand back the old one. Nested changes unwind
 * correctly when callers restore what they received in reverse order.
 */
#include "draw/DrawSwitches.h"

#include <utility>

namespace {

// With all bits set the AND changes nothing: flags 0x5 stay 0x5.
std::uint32_t material_mask = 0xFFFFFFFFu;
float ldr_scale = 0.5f;
bool shader_use_flag = true;
bool calc_posture_flag = true;

}  // namespace

bool SetUseShaderFlag(bool on) {
    return std::exchange(shader_use_flag, on);
}

bool GetUseShaderFlag() {
    return shader_use_flag;
}

bool SetCalcPostureMatrix(bool on) {
    return std::exchange(calc_posture_flag, on);
}

bool GetCalcPostureMatrix() {
    return calc_posture_flag;
}

std::uint32_t SetMaterialMask(std::uint32_t mask) {
    return std::exchange(material_mask, mask);
}

std::uint32_t GetMaterialMask() {
    return material_mask;
}

float SetLDRScaleFromFixedPipeline(float scale) {
    return std::exchange(ldr_scale, scale);
}

float GetLDRScaleFromFixedPipeline() {
    return ldr_scale;
}
