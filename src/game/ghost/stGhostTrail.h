#pragma once

#include "common/teBound.h"

#include <cstddef>
#include <cstdint>

// A record's trail of one course, 8 bytes: 0 skill class (i8, 0-8)  1 valid (bool)  4 time (f32).
struct stGhostTrail {
    static constexpr size_t IMAGE_SIZE = 8;

    teBound<int8_t, 0, 8, 0> m_skill;
    bool m_valid = false;  // the latest save of this player wrote the course's trail file
    float m_time = 0.0f;   // time of the stored run, s, as the race result gave it

    void Init() { *this = stGhostTrail(); }
    void Write(uint8_t* image) const;
    void Read(uint8_t const* image);
};
