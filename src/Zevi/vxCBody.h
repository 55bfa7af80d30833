#pragma once

#include "Geo/geoCEuler.h"
#include "Geo/geoCMatrix.h"
#include "Geo/vxRotateOnly.h"
#include "Zevi/vxCEuler.h"
#include "Zevi/vxCPlain.h"
#include "Zevi/vxCSettingCommon.h"

namespace vx {

// One lagged body angle: a spring toward its target with table damping, in a 16-bit angle.
class CSway {
public:
    static constexpr int16_t LIMIT_TH = 10012;  // 55 degrees

    SSwayData const* pData = nullptr;
    STableData const* pTable = nullptr;
    CEulerHelioAngle euler;
    float fOut = 0.0f;  // deviation relative to the limit

    void Init(SSwayData const& data, float dT, float rate, float factor);
    void Clear();
    // The acceleration-driven step: input (mm/s^2) shifts the rest angle by up to the limit.
    void Drive(geo::CAngle target, float input, bool airborne);
    // The step of the hit and bump layers: no input and no airborne branch.
    void DriveToTarget(geo::CAngle target);

private:
    void Step(geo::CAngle target, float shiftRadians, bool airborne);
};

// The body's frame and its four wheels on the ground plane.
class CBodyBasic {
public:
    static constexpr int WHEEL_COUNT = 4;

    SBodyData const* pBody = nullptr;
    float fBottomStop = 0.0f;  // mm, lowest stroke
    float fTopStop = 0.0f;     // mm, longest stroke
    float fWheelRadius = 0.0f; // mm, kept
    geo::CMatrix mBody;
    geo::CVector3 vPos;
    geo::CVector3 vPrevPos;
    geo::CAngle aSteer;
    geo::CVector3 vHub[WHEEL_COUNT];        // world
    geo::CMatrix mWheel[WHEEL_COUNT];       // world
    geo::CAngle aSpin[WHEEL_COUNT];
    geo::CVector3 vContact[WHEEL_COUNT];    // world
    bool bTouch[WHEEL_COUNT] = {};
    float fHeight[WHEEL_COUNT] = {};        // mm, along the body's Y down to the plane
    geo::CMatrix mLocal[WHEEL_COUNT];
    geo::CVector3 vDisp[WHEEL_COUNT];       // body frame
    geo::CAngle aFrontSpin;
    geo::CAngle aFrontSpinPrev;
    geo::CAngle aRearSpin;
    geo::CAngle aRearSpinPrev;
    geo::CVector3 vLift;
    bool bAirborne = false;
    bool bAirbornePrev = false;
    bool bLanding = false;

    void Init(SBodyData const& body, float bottomStop, float topStop, float wheelRadius);
    void SetFirst(geo::CMatrix const& matrix, geo::CVector3 const& position);
    void PreDrive_Basic(geo::CMatrix const& matrix, geo::CVector3 const& position);
    geo::CVector3 PostDrive_Basic(CPlain const& plane);
    void DriveWheel(geo::CAngle steer, geo::CAngle frontSpin, geo::CAngle rearSpin);
    static geo::CAngle GetWheelDif(float spinStep, float period);
    geo::CVector3 GetScratchPos() const;
};

// A body with roll and pitch lagging behind the car's accelerations.
class CBody : public CBodyBasic {
public:
    CSway roll;
    CSway pitch;

    void Init(SBodyData const& body, float bottomStop, float topStop, float wheelRadius, SSwayData const& rollData,
              SSwayData const& pitchData, float dT, float rate, float factor);
    void SetFirst(geo::CMatrix const& matrix, geo::CVector3 const& position);
    // acceleration: (z, x) of the car's planar acceleration; kicks in degrees.
    void PreDrive(geo::CMatrix const& car, geo::CVector3 const& position, CPlain const& plane,
                  geo::CVector2 const& acceleration, float rollKick, float pitchKick);
    geo::CVector3 PostDrive(CPlain const& plane) { return PostDrive_Basic(plane); }
    void SetRate(float rate);
};

// An Euler pose (order 4) from angles in CAngle units, without translation.
geo::CMatrix EulerMatrix(geo::CAngle x, geo::CAngle y, geo::CAngle z);

}  // namespace vx
