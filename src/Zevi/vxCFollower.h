#pragma once

namespace vx {

// A value that follows its target by at most a fixed rise or fall per call.
class CFollower {
public:
    float fValue = 0.0f;
    float fRise = 0.0f;  // per call
    float fFall = 0.0f;  // per call

    void Set(float value, float rise, float fall) {
        fValue = value;
        fRise = rise;
        fFall = fall;
    }
    void Drive(float target);
};

}  // namespace vx
