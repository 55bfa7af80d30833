#pragma once

#include "Zevi/Area/vxSAreaData.h"

#include <cstdint>

namespace vx {

// Where a car starts: an area of the processor's list, the odometer within it, the course
// odometer of the area's start and the lateral position.
struct SFirstPoint {
    int32_t nAreaCur = 0;             // index in the processor's list
    SAreaData const* pArea = nullptr;
    float fAZ = 0.0f;                 // mm within the area
    float fSigmaAZMax = 0.0f;         // mm, course odometer of the area's start
    float fPX = 0.0f;                 // mm, right of travel

    void Print(char const* title) const;
};

}  // namespace vx
