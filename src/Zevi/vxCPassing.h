#pragma once

#include <cstdint>

namespace vx {

// The headlight passing flash: one press gives three flashes within the duration.
class CPassing {
public:
    float fDuration = 0.0f;  // s
    int32_t nCount = 0;      // presses so far
    float fTime = 0.0f;      // s
    bool bActive = false;
    bool bLight = false;

    void Init(float duration);
    bool Drive(bool pressed);
};

// The throttle's release lag: a released pedal holds the throttle for 0.15 s, then lets it fall
// to the pedal over 0.05 s.
class CAccelLag {
public:
    float fHeld = 0.0f;
    float fOut = 0.0f;
    float fTime = 0.0f;  // s since the held value was set

    void Reset();
    float Drive(float pedal);
};

// The engine pitch's lag: rises at once and falls linearly from where the fall started.
class CEngPitchLag {
public:
    float fStart = 0.0f;
    float fOut = 0.0f;
    float fTime = 0.0f;  // s since the fall started

    void Reset();
    float Drive(float value);
};

// After 10 s of a released pedal the car accelerates by itself, up to 0.3 at 16 s.
class CAutoAccel {
public:
    float fLowTime = 0.0f;  // s, 0..16

    void Reset() { fLowTime = 0.0f; }
    float Drive(float pedal, bool bypass);
};

}  // namespace vx
