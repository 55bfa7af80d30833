#pragma once

#include "Geo/geoCMatrix.h"
#include "Zevi/vxCBody.h"
#include "Zevi/vxCEuler.h"
#include "Zevi/vxCSus.h"

namespace vx {

// Swing-arm wheel alignment: the hub's inward shift (mm) and camber of a stroke (mm).
void Stroke2WheelAlignment(float* shift, geo::CAngle* camber, float stroke);
// The same for stroke = -100 x, in display units: shift x 0.01 and camber in degrees. The stroke
// is not confined, so the arcsine may leave its range.
void GetWheelAlignment(float* shift, float* camberDeg, float x);

// Roll and pitch rocking after hits.
class CBodyWrap {
public:
    SBodyData const* pBody = nullptr;
    CSway roll;
    CSway pitch;
    geo::CMatrix mLayer;
    geo::CVector3 vOffset;
    float fPitchLift = 0.0f;  // degrees, cleared every step
    float fRollLift = 0.0f;   // degrees, cleared every step

    void Init(SBodyData const& body, SSwayData const& rollData, SSwayData const& pitchData, float dT, float rate,
              float factor);
    void SetFirst();
    void PreDrive();
    void RequestPulse(float rollPulse, float pitchPulse);
    void RequestLift(float roll, float pitch);
    void PostDrive();
    void SetRate(float rate);
    geo::CMatrix GetBodyMat(geo::CMatrix const& m) const { return m.GetMul(mLayer); }
    geo::CVector3 GetBodyVec(geo::CMatrix const& m, geo::CVector3 const& v) const { return m.GetMul(vOffset) + v; }
};

// The vertical bump spring under the body.
class CBump {
public:
    CSus sus;
    float fMass = 0.0f;
    float fGravity = 0.0f;  // mm/s^2
    CEulerHelio1D heave;
    float fInput = 0.0f;      // mm
    float fInputPrev = 0.0f;  // mm

    void Init(SSusData const& data, float gravity, float mass, float dT, float rate, float factor);
    void SetFirst();
    void Drive(float height, bool airborne);
    void SetMag(float rate) { heave.fRate = rate; }
    void SetScale(float factor) { heave.fFactor = factor; }
    // A jump of more than 10 mm in the road under the body.
    bool GetSEPulse() const;
};

// Roll, pitch and heave from the road bumps under the wheels.
class CBodyBump {
public:
    SBodyData const* pBody = nullptr;
    CSway roll;
    CSway pitch;
    CBump bump;
    geo::CMatrix mLayer;
    float fPitchTarget = 0.0f;      // degrees
    float fPitchTargetPrev = 0.0f;  // degrees
    float fRollTarget = 0.0f;       // degrees
    float fRollTargetPrev = 0.0f;   // degrees
    float fBump[4] = {};            // mm, each within +-350

    void Init(SBodyData const& body, SSwayData const& rollData, SSwayData const& pitchData, SSusData const& sus,
              float gravity, float mass, float dT, float rate, float factor);
    void SetFirst();
    void PreDrive();
    void RequestBump(float const heights[4]);
    void PostDrive();
    void SetRate(float rate);
    geo::CMatrix GetBodyMat(geo::CMatrix const& m) const { return m.GetMul(mLayer); }
    geo::CVector3 GetBodyVec(geo::CMatrix const& m, geo::CVector3 const& v) const {
        return v + m.Row(1) * bump.heave.fPos;
    }
};

// The body's rocking during the start burn-out.
class CBodyBurnOut {
public:
    SBodyData const* pBody = nullptr;
    geo::CMatrix mLayer;
    geo::CVector3 vOffset;

    void Init(SBodyData const& body);
    void SetFirst();
    void Drive(float pitchDeg, float yawDeg, float shift);
    geo::CMatrix GetBodyMat(geo::CMatrix const& m) const { return m.GetMul(mLayer); }
    geo::CVector3 GetBodyVec(geo::CMatrix const& m, geo::CVector3 const& v) const { return m.GetMul(vOffset) + v; }
};

}  // namespace vx
