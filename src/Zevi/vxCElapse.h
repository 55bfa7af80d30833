#pragma once

namespace vx {

// The engine's step time. Only the race facade writes it, once per race; every timer, integrator
// and rate of the engine reads it.
class CElapse {
public:
    static float fBasedT;  // s per step: 1 / frame rate
    static float fMul;     // global time multiplier
    static float fdT;      // s, the step time in use
    static float fInvdT;   // 1/s

    static constexpr float MIN_FRAME_RATE = 20.0f;
    static constexpr float MAX_FRAME_RATE = 200.0f;

    // Sets the step time from a frame rate clamped to 20..200 steps per second. Returns true when
    // the rate had to be clamped.
    static bool SetFrameRate(float frameRate);
};

}  // namespace vx
