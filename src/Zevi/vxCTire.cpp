/*
 * Turns wheel and car motion into tire force and sound levels. GetTireInput reduces the motion to
 * a folded slip angle, a slip ratio and a turning direction; GetForce looks these up in the
 * lateral and longitudinal tables and scales by load. Init must come before the force and sound
 * calls, which read the tables through its pointers.
 */
#include "Zevi/vxCTire.h"

#include <algorithm>
#include <cmath>

namespace vx {

using geo::CAngle;

void CTire::Init(STireData const& data) {
    Init(data.lateral, data.longitudinal, data.fRefLoad, data.fLowSpeed);
}

void CTire::Init(STireTable const& lateral, STireTable const& longitudinal, float refLoad, float lowSpeed) {
    // Only addresses are kept, so the tables must outlive this object.
    pLateral = &lateral;
    pLongitudinal = &longitudinal;
    fRefLoad = refLoad;
    fLowSpeed = lowSpeed;
}

STireInput CTire::GetTireInput(CAngle slipAngle, float speed, float wheelSpeed, float groundSpeed,
                               float load) const {
    float w = 0.0f;
    float g = 0.0f;
    float slip = 0.0f;
    int16_t direction = 0;
    if (wheelSpeed != 0.0f) {
        w = std::fabs(wheelSpeed);
        direction = wheelSpeed > 0.0f ? 1 : 0;
        // Ground speed is taken along the wheel's turning direction; ground moving the other way
        // counts as 0, giving slip -1.
        g = std::max(0.0f, wheelSpeed > 0.0f ? groundSpeed : -groundSpeed);
        // Wheel 20000 over ground 15000 gives -0.25; the reverse gives +0.25. The divisor is at
        // least w, hence above zero.
        slip = (g - w) / std::max(w, g);
    } else {
        g = groundSpeed;
        // A stopped wheel over moving ground slides fully, and the direction comes from the ground
        // instead.
        slip = groundSpeed != 0.0f ? 1.0f : 0.0f;
        direction = groundSpeed >= 0.0f ? 1 : 0;
    }
    float const r = std::max(std::fabs(g), w);
    // Fades slip linearly to nothing at standstill: at half of fLowSpeed it is halved. fLowSpeed
    // must be above zero.
    if (r <= fLowSpeed) {
        slip = slip * r / fLowSpeed;
    }

    int32_t angle = slipAngle.Units();
    // Mirrors angles beyond 90 degrees (16384 units) back into range: 20000 becomes 12768 and
    // -20000 becomes -12768.
    if (angle >= 16384) {
        angle = 32768 - angle;
    } else if (angle <= -16384) {
        angle = -32768 - angle;
    }
    if (std::fabs(speed) <= fLowSpeed) {
        angle = geo::TruncToInt32(static_cast<float>(angle) * (std::fabs(speed) / fLowSpeed));
    }
    return {CAngle::Wrap(angle), direction, slip, load};
}

// Returns the upper end of the segment holding x. The result is at least 1, so the caller may read
// i - 1, and an x past the last breakpoint gets the last segment.
int CTire::GetTargetCur(STireDiver const& axis, float x) const {
    int const n = std::clamp<int>(axis.nCount, 1, STireDiver::MAX_POINT - 1);
    for (int i = 1; i < n; ++i) {
        if (axis.fX[i] > x) {
            return i;
        }
    }
    return n;
}

float CTire::GetAxisValue(STireDiver const& axis, float x) const {
    int const i = GetTargetCur(axis, x);
    float const x0 = axis.fX[i - 1];
    float const y0 = axis.fY[i - 1];
    // Between (0, 0) and (0.2, 1), x = 0.05 gives 0.25. Neighbouring breakpoints must differ in x.
    return y0 + (axis.fY[i] - y0) * (x - x0) / (axis.fX[i] - x0);
}

float CTire::GetTableValue(STireTable const& table, float angleFraction, float slip) const {
    return GetAxisValue(table.angle, angleFraction) * GetAxisValue(table.slip, slip);
}

geo::CVector3 CTire::GetForce(STireInput const& input) const {
    // The tables see only the angle's size, as a fraction of 90 degrees: 8192 units give 0.5. The
    // signs are applied afterwards.
    float const a = std::fabs(static_cast<float>(input.aAngle.Units())) * CAngle::ANG2RAD * CAngle::INVPIFHALF;
    float longitudinal = pLongitudinal->fScale * input.fLoad * GetTableValue(*pLongitudinal, a, input.fSlip);
    if (input.nDirection != 1) {
        longitudinal = -longitudinal;
    }
    float lateral = pLateral->fScale * input.fLoad * GetTableValue(*pLateral, a, input.fSlip);
    if (input.aAngle.Units() >= 0) {
        lateral = -lateral;
    }
    return {lateral, input.fLoad, longitudinal};
}

float CTire::GetSoundSlip(float slip) const {
    float const t = pLongitudinal->slip.fSoundThreshold;
    if (1.0f - t <= 0.0f) {
        return 0.0f;
    }
    // Rescales what exceeds the threshold to 0..1: slip -0.6 with threshold 0.2 gives 0.5.
    return std::max(0.0f, (std::fabs(slip) - t) / (1.0f - t));
}

float CTire::GetSoundAngle(CAngle angle) const {
    float const t = pLateral->angle.fSoundThreshold;
    if (1.0f - t <= 0.0f) {
        return 0.0f;
    }
    float const a = std::fabs(static_cast<float>(angle.Units())) * CAngle::ANG2RAD * CAngle::INVPIFHALF;
    return std::max(0.0f, (a - t) / (1.0f - t));
}

}  // namespace vx
