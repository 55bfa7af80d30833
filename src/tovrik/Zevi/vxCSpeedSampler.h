#pragma once

#include "Zevi/Area/vxSAreaData.h"

#include <cstdint>
#include <cstdio>

// Developers' recorders of a car's speed along the course, written as source-code tables grouped
// by course area: called once per race step with the car's course position and speed (mm/s).
namespace vx {

class CSlit;

// Writes a speed key every 20 m cell in which the speed moved by more than a speed-dependent step
// since the last key.
class CSpeedKeyer {
public:
    static constexpr float CELL = 20000.0f;  // mm

    static std::FILE* fp;
    static float fAZ_;          // mm within the area at the previous call
    static float fAbsSpeed_;    // mm/s at the last key written
    static int32_t eAreaId_;    // area at the previous call; 0 none

    // Opens the file for appending unless one is open, and starts a recording.
    static void FileOpen(char const* path);
    static void Sampling(CSlit const& slit, float speed);
    // The same with the car's area, position within it (mm) and lateral position (mm).
    static void Sampling(SAreaData const* area, float az, float lateral, float speed);
    static void FileClose();
    static float GetSpeedStep(float speed);
};

// Writes the speed at every speed-cell key of the area the car passes.
class CSpeedSampler {
public:
    static std::FILE* fp;
    static float fAZ_;
    static int32_t eAreaId_;

    static void FileOpen(char const* path);
    static void Sampling(CSlit const& slit, float speed);
    static void Sampling(SAreaData const* area, float az, float speed);
    static void FileClose();
};

}  // namespace vx
