/*
 * Gives the brake's deceleration for a speed and ramps the pedal while the switch is held.
 */
#include "Zevi/vxCBrake.h"

#include "Zevi/vxCElapse.h"
#include "Geo/vxShape.h"

#include <algorithm>

namespace vx {

float CBrake::GetG(float speed) const {
    SBrakeData const& d = *pData;
    float const x = std::clamp((speed - d.fSpeedLo) / (d.fSpeedHi - d.fSpeedLo), 0.0f, 1.0f);
    // Halfway between the speeds u is 1, and (0.5 - 0.2) x 1.25 puts the result 0.375 of the way
    // up.
    float const u = 2.0f * (1.0f - x);
    return d.fGLo + (d.fGHi - d.fGLo) * (1.0f / (u * u + 1.0f) - 0.2f) * 1.25f;
}

void CBrakeSw::Reset() {
    fRate = 0.0f;
    fTime = 0.0f;
}

void CBrakeSw::Drive(bool pressed) {
    if (pressed) {
        fTime += CElapse::fdT;
        fRate = 0.33f + 0.67f * (1.0f - AreaRevSin(fTime, 0.8f, 0.0f));
    } else {
        fTime = 0.0f;
        fRate = 0.0f;
    }
}

}  // namespace vx
