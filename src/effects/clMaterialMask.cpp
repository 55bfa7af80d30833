/*
 * Keeps the mask SetMaterialMask returns and sets it again on destruction.
 */
#include "effects/clMaterialMask.h"

#include "draw/DrawSwitches.h"

clMaterialMask::clMaterialMask(std::uint32_t mask) : m_old_mask(SetMaterialMask(mask)) {}

clMaterialMask::~clMaterialMask() {
    SetMaterialMask(m_old_mask);
}
