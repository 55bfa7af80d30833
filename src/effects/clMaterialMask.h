#pragma once

#include <cstdint>

// Narrows the global material mask for the draws of its lifetime and puts the old mask back when
// it goes, also when a draw throws.
class clMaterialMask {
public:
    explicit clMaterialMask(std::uint32_t mask);
    ~clMaterialMask();
    clMaterialMask(clMaterialMask const&) = delete;
    clMaterialMask& operator=(clMaterialMask const&) = delete;

private:
    std::uint32_t m_old_mask;
};
