#pragma once

#include <cstdint>

// The microphone-direction lookup: a level in dB for a direction from a table of seven levels
// at 0, 30, ..., 180 degrees.
class CzvSound2Mic {
public:
    int32_t GetDecibelFromTable(float direction, float const* table, float gain, float* level) const;
    static float _interpolateLinear(float x, float x1, float y1, float x2, float y2);
};
