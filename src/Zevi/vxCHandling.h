#pragma once

#include "Geo/geoCAngle.h"
#include "Zevi/vxCTable.h"

namespace vx {

struct SCounterDriftData {
    SWedgeData speedA;  // over |speed|
    SWedgeData speedB;  // over |speed|
};

struct SCounterPowerData {
    STableData const* pTable;  // indexed by the folded slip angle
    float fR;
};

struct SCounterBrakingData {
    STableData const* pTable;
    float fR;
};

// A wedge over the folded slip angle (fraction of 90 degrees): fCHi at the low end, fCLo at the
// high end; the last two floats are read by no step.
struct SMomentData {
    SWedgeData wedge;
    float fUnused[2];
};

struct SSteerData {
    SWedgeData speed;  // value at VPre, VPre, value at VPost, VPost
    float fBrakingR;
    float fT;
};

// Speed floor (mm/s), lateral grip factor, speed coefficient, speed offset (mm/s), unused.
struct SYawLimit {
    float fSpeedFloor;
    float fGrip;
    float fSpeedCoef;
    float fSpeedOffset;
    float fUnused;

    SYawLimit Bridge(SYawLimit const& other, float t) const;
};

// The yaw model: the yaw rate approaches a steer target as a first-order lag whose rate depends on
// the slip angle.
class CHandling {
public:
    SCounterDriftData const* pCounterDrift = nullptr;
    SCounterPowerData const* pCounterPower = nullptr;
    SCounterBrakingData const* pCounterBraking = nullptr;
    SMomentData const* pMoment = nullptr;
    SSteerData const* pSteer = nullptr;

    void Init(SCounterDriftData const& drift, SCounterPowerData const& power,
              SCounterBrakingData const& braking, SMomentData const& moment, SSteerData const& steer);

    float GetN2(float steer, float yawRate, geo::CAngle slipAngle, float speed, float driftInput,
                float driftGain, float powerInput, float brakingInput, float braking) const;

    static float GetCounterDriftRate(SCounterDriftData const& data, float input, float speed);
    static float GetCounterPowerRate(SCounterPowerData const& data, geo::CAngle angle, float input);
    static float GetCounterBrakingRate(SCounterBrakingData const& data, geo::CAngle angle, float input);
    static float GetMoment(SMomentData const& data, geo::CAngle angle);
    static float GetSteer(SSteerData const& data, float steer, float speed, float braking);

    // The slip angle in units of 90 degrees, folded into -1..1.
    static float FoldedAngle(geo::CAngle angle);
};

}  // namespace vx
