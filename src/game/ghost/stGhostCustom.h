#pragma once

#include "common/teBound.h"

#include <cstddef>
#include <cstdint>

// One car's customisation in a record, 12 bytes: 0 play count (u32)  4 parts word (u32)
// 8 progress (u8).
//
// The parts word packs seven part ids: bits 0-3 body colour, 4-6 aero, 7-9 fin, 10-12 wing,
// 13-16 bonnet, 17-21 vinyl, 22-26 wheel; bits 27-31 belong to no part and are kept as found.
struct stGhostCustom {
    static constexpr size_t IMAGE_SIZE = 12;
    static constexpr uint32_t PART_BITS = (1u << 27) - 1;
    // Every one of the seven fields set to 1.
    static constexpr uint32_t ALL_PARTS_1 = 1u | 1u << 4 | 1u << 7 | 1u << 10 | 1u << 13 | 1u << 17 | 1u << 22;

    uint32_t m_count = 0;
    uint32_t m_dress = ALL_PARTS_1;
    teBound<uint8_t, 0, 255, 0> m_progress;

    // Count and progress 0, all parts 1; bits 27-31 of the parts word stay.
    void Init();
    void Write(uint8_t* image) const;
    void Read(uint8_t const* image);
};
