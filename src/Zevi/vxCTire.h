#pragma once

#include "Geo/geoCAngle.h"
#include "Geo/geoCVector3.h"

#include <cstdint>

namespace vx {

// One axis of a tire table: a piecewise linear curve through breakpoints x[0..count].
struct STireDiver {
    static constexpr int MAX_POINT = 12;
    float fX[MAX_POINT];
    int32_t nCount;          // segments used, at most 11
    float fReserved;         // read by no step
    float fSoundThreshold;
    float fY[MAX_POINT];     // fY[k] belongs to fX[k]
};

// A tire force surface: the product of the slip-angle axis and the slip-ratio axis, times the scale.
struct STireTable {
    STireDiver angle;  // abscissa: slip angle as a fraction of 90 degrees, 0..1
    STireDiver slip;   // abscissa: slip ratio, -1..1
    float fScale;
};

struct STireData {
    STireTable lateral;
    STireTable longitudinal;
    float fRefLoad;    // carried, read by no step
    float fLowSpeed;   // mm/s: below it slip and slip angle fade out
};

struct STireInput {
    geo::CAngle aAngle;  // slip angle folded into -90..+90 degrees
    int16_t nDirection;  // 1 when the wheel turns forward
    float fSlip;         // -1..1: negative when the wheel turns faster than the ground passes
    float fLoad;         // load, passed through to the force
};

class CTire {
public:
    STireTable const* pLateral = nullptr;
    STireTable const* pLongitudinal = nullptr;
    float fRefLoad = 0.0f;
    float fLowSpeed = 0.0f;

    void Init(STireData const& data);
    void Init(STireTable const& lateral, STireTable const& longitudinal, float refLoad, float lowSpeed);

    // speed: the car's speed; wheelSpeed: the driven wheel's signed surface speed; groundSpeed:
    // the car's signed forward speed (all mm/s).
    STireInput GetTireInput(geo::CAngle slipAngle, float speed, float wheelSpeed, float groundSpeed,
                            float load) const;
    // Car frame: x lateral, y the load passed through, z longitudinal.
    geo::CVector3 GetForce(STireInput const& input) const;
    float GetTableValue(STireTable const& table, float angleFraction, float slip) const;
    int GetTargetCur(STireDiver const& axis, float x) const;
    float GetSoundSlip(float slip) const;
    float GetSoundAngle(geo::CAngle angle) const;

    // The axis curve at x; the end segments extrapolate.
    float GetAxisValue(STireDiver const& axis, float x) const;
};

}  // namespace vx
