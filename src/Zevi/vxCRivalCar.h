#pragma once

#include "Geo/geoCAngle.h"
#include "Geo/geoCMatrix.h"
#include "Geo/geoCVector2.h"
#include "Geo/geoCVector3.h"
#include "Wraps/vxCSoundSE.h"
#include "Zevi/Area/vxCAreaProcessorBase.h"
#include "Zevi/Area/vxSFirstPoint.h"
#include "Zevi/vxCBand.h"
#include "Zevi/vxCBody.h"
#include "Zevi/vxCEuler.h"
#include "Zevi/vxCHit.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCMulti.h"
#include "Zevi/vxCPlain.h"
#include "Zevi/vxCRivalAcc.h"
#include "Zevi/vxCSettingRival.h"
#include "Zevi/vxCSlitAdv.h"
#include "Zevi/vxCSus.h"
#include "Zevi/vxCTouch.h"
#include "Zevi/vxSRivalIO.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstdint>

namespace vx {

// The car of a CPU rival. It simulates no tires, engine or gearbox: it slides on a belt laid over
// the course (belt x = minus the course odometer, belt y = the lateral position, mm), driven by a
// longitudinal force that chases the AI's target speed and a lateral force that chases the
// lateral velocity its steering asks for. Height, pitch and roll follow the road under its wheels.
// Belt velocities are in belt units: a belt velocity times the speed scale is a real speed; the
// boost (band rate times the AI's rate) scales the car's time, not its target speed.
class CRivalCar {
public:
    CRivalCar() = default;
    CRivalCar(CRivalCar const&) = delete;  // the tracker and the collision state hold pointers
    CRivalCar& operator=(CRivalCar const&) = delete;

    // The set must outlive the car: the car keeps pointers into it.
    void Init(int vehicleId, SRivalSettingSet const& set, CAreaProcessorBase& course);
    void SetFirst(SAreaData const* area, float odometer, float lateral, float speed);
    void SetFirst(SFirstPoint const& point, float speed);
    void PreDrive(SRivalIO const& io);
    void PrepHit();
    void HitReaction();
    void WallReaction();
    void PostDrive();
    void PrepBand();
    void End() {}

    void SetBoost(float rate);
    void ForceBindOdoPX(float odometer, float lateral);
    void DriveBump();
    void LimitBump();

    void GetInfoCarDisp(SInfoCarDisp* out) const;
    void GetInfoCarEffect(SInfoCarEffect* out) const;
    void GetInfoCarHit(SInfoCarHit* out) const;
    int GetInfoCarCamera(SInfoCarCamera* out, int view) const;
    SPotentialInfo GetPotentialInfo() const;

    // Forward speed in mm/s from the belt velocity, boost included.
    float ForwardSpeed() const;

    int32_t nVehicleId = 0;
    int32_t nCarId = 0;
    float fGravity = 9800.0f;             // mm/s^2
    SPowerData const* pPower = nullptr;
    SBodyData const* pBody = nullptr;
    CMulti multi;
    CHit hit;
    CBand band;
    CSus sus;
    CRivalAcc acc;
    CBody body;
    CEulerGeo1D eulerV;                   // height above the ground plane
    CEulerGeo2D eulerB;                   // the belt: z along the course, x lateral
    CSlitAdv slit;
    CTouch touch;
    CPlain plane;                         // ground plane of this step
    geo::RwMatrix frame{};                // ground frame: right, up, at (backward), no position
    geo::CMatrix mAtt;                    // world to ground frame: the frame's transpose
    CPlain planePrev;
    float fHeight = 0.0f;                 // mm above the ground plane
    float fHeightVel = 0.0f;              // mm/s
    float fGroundChange = 0.0f;           // mm the ground rose under the car in the last post-drive
    geo::CVector2 vBelt;                  // (belt x, belt y), mm
    geo::CVector2 vBeltPrev;
    geo::CVector2 vBeltVel;               // (along the course, forward negative; lateral), belt units
    geo::CVector3 vPos;                   // mm
    geo::CVector3 vPrevPos;
    geo::CVector3 vVel;                   // belt units
    geo::CAngle aSpin;
    geo::CAngle aSteer;                   // front wheels
    geo::CAngle aYaw;                     // against the course
    float fBeltSpeed = 0.0f;              // belt units
    float fRealSpeed = 0.0f;              // mm/s
    float fAuthority = 0.0f;              // 0..1: how much the steering input can move the car
    CRivalSE se;
    uint8_t bBrakeLamp = 0;
    uint8_t bBlow = 0;
    float fBoost = 1.0f;
    uint8_t bStop = 0;

private:
    void DriveBelt(float target, float steer);
    void BuildFrame();
    geo::CMatrix FrameMatrix() const;
    geo::CVector3 CoursePoint() const;
    void MoveBy(geo::CVector3 const& d);
};

}  // namespace vx
