#pragma once

namespace vx {

struct SBrakeData {
    float fSpeedLo;  // mm/s
    float fSpeedHi;  // mm/s
    float fGLo;      // deceleration at or below the low speed, in g
    float fGHi;      // deceleration at or above the high speed, in g
};

// The brake's deceleration against speed.
class CBrake {
public:
    SBrakeData const* pData = nullptr;

    void Init(SBrakeData const& data) { pData = &data; }
    float GetG(float speed) const;
};

// The brake switch's pedal ramp: 0.33 on the first pressed step rising to 1 after 0.8 s.
class CBrakeSw {
public:
    float fRate = 0.0f;
    float fTime = 0.0f;  // s held

    void Reset();
    void Drive(bool pressed);
};

}  // namespace vx
