#pragma once

#include "Geo/geoCAngle.h"
#include "Geo/geoCVector2.h"

namespace vx {

// The engine's integrators. With h = dT x rate every one steps a = input x inverse mass,
// v' = v + a h, step = (v + v') / 2 x h x factor (the trapezoid rule). The "helio" forms keep their
// own velocity and position; the "geo" forms take the velocity from the caller.

struct SEulerParam {
    float fdT = 0.0f;     // s
    float fRate = 1.0f;   // the owner's time scale
    float fFactor = 1.0f; // on the position step only
    float fInvMass = 1.0f;

    void Set(float dT, float rate, float factor, float invMass) {
        fdT = dT;
        fRate = rate;
        fFactor = factor;
        fInvMass = invMass;
    }
    float H() const { return fdT * fRate; }
};

class CEulerHelio1D : public SEulerParam {
public:
    float fPos = 0.0f;
    float fVel = 0.0f;
    float fAcc = 0.0f;

    void Drive(float force);
};

class CEulerHelio2D : public SEulerParam {
public:
    float fSpeed = 0.0f;
    geo::CVector2 vPos;
    geo::CVector2 vVel;
    geo::CVector2 vStep;
    geo::CVector2 vAcc;

    void Drive(geo::CVector2 const& force);
    void LimitSpeed(float maxSpeed);
};

class CEulerGeo1D : public SEulerParam {
public:
    float fVel = 0.0f;
    float fAcc = 0.0f;
    float fStep = 0.0f;

    void Drive(float velocity, float force);
};

class CEulerGeo2D : public SEulerParam {
public:
    float fSpeed = 0.0f;
    geo::CVector2 vVel;
    geo::CVector2 vStep;
    geo::CVector2 vAcc;

    void Drive(geo::CVector2 const& velocity, geo::CVector2 const& force);
    void LimitSpeed(float maxSpeed);
};

class CEulerGeoAngle : public SEulerParam {
public:
    float fVel = 0.0f;   // rad/s
    float fStep = 0.0f;  // rad
    float fAcc = 0.0f;

    void Drive(float torque);
    void RotLimiter(float maxRate);
};

class CEulerHelioAngle : public SEulerParam {
public:
    geo::CAngle aAngle;
    float fVel = 0.0f;  // rad/s
    geo::CAngle aStep;
    float fAcc = 0.0f;

    void Drive(float torque);
    geo::CAngle LimitdTh(float maxRate);
    void LimitTh(geo::CAngle max);
    void LimitTh(geo::CAngle low, geo::CAngle high);
};

}  // namespace vx
