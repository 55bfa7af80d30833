#pragma once

#include "Geo/geoCMatrix.h"
#include "Geo/geoCVector2.h"
#include "Geo/geoCVector3.h"
#include "Wraps/vxCIO.h"
#include "Wraps/vxCInfoSEMc.h"
#include "Zevi/vxCBand.h"
#include "Zevi/vxCBody.h"
#include "Zevi/vxCBody_Sub.h"
#include "Zevi/vxCBrake.h"
#include "Zevi/vxCCamEff.h"
#include "Zevi/vxCEuler.h"
#include "Zevi/vxCHandling.h"
#include "Zevi/vxCHit.h"
#include "Zevi/vxCMulti.h"
#include "Zevi/vxCNitro.h"
#include "Zevi/vxCPaceMaker.h"
#include "Zevi/vxCPassing.h"
#include "Zevi/vxCPlain.h"
#include "Zevi/vxCSetting.h"
#include "Zevi/vxCSlitAdv.h"
#include "Zevi/vxCStart.h"
#include "Zevi/vxCSus.h"
#include "Zevi/vxCTire.h"
#include "Zevi/vxCTouch.h"
#include "Zevi/vxCTrans.h"
#include "Zevi/vxCTurbo.h"
#include "Zevi/vxCWAccel.h"
#include "Zevi/vxEHitReaction.h"
#include "Zevi/vxSEffectFlags.h"
#include "Zevi/vxSLxPacket.h"
#include "Zevi/vxSSampleInfo.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstdint>

namespace vx {

class CAreaProcessorBase;

// How far the grip bonus of the last curve was developed, 0..1; kept across races.
extern float fRateMuRate;

// A spark or scrape emitter of one step (world mm and mm/s).
struct SEmitter {
    geo::CVector3 vPos;
    geo::CVector3 vVel;
    float fLevel = 0.0f;
};

// The effect values of one step, read by GetInfoCarEffect.
struct SCarEffectValues {
    float fSmoke[4] = {};
    float fRearMark[4] = {};     // wheels 2 and 3 used
    float fRearSpeed[4] = {};    // wheels 2 and 3 used
    float fRearSpeed2[4] = {};
    bool bAfterFire = false;
    SEmitter wall;               // emitter A
    SEmitter car;                // emitter B
};

// The sound and feedback working values the car keeps between steps.
struct SCarSoundWork {
    int32_t nStep = 0;
    bool bAccelState = false;
    bool bAccelStatePrev = false;
    float fRevSmooth = 0.0f;
    float fLastAccel = 0.0f;
    float fJab = 0.0f;           // 0..2
    float fAirLevel = 0.0f;
    float fRevLimitTime = 0.0f;  // s
    bool bRevLimit = false;
    float fRevLimitLevel = 0.0f;
    float fBrakeRamp = 0.0f;
    bool bBrakeOn = false;
    float fBrakePress = 0.0f;
    float fLastBrakeSw = 0.0f;
    int32_t nSpinPitch = 0;
    int32_t nSurface = 0;
    int32_t nSurfacePrev = 0;
    int32_t nIronStep = 0;       // step at which surface kind 2 was last met
    int32_t nCarHitStart = 0;
    int32_t nCarHitLast = -1000;
    int32_t nCarHitPartner = HIT_PARTNER_NONE;
};

// The player car's course position as the CPU rivals read it (24 bytes).
struct SPotentialInfo {
    int32_t nVehicleId;
    int32_t nCarId;      // enGameCarId: picks the avoidance data of this car
    float fOdo;          // mm
    float fdOdo;         // mm/s
    float fPX;           // mm
    float fdPX;          // mm/s
};
static_assert(sizeof(SPotentialInfo) == 24, "potential record size");

// The player car: its components stepped in a fixed order once per engine frame.
class CMachine {
public:
    float const* pSteerResponse = nullptr;  // 3 floats
    SYawLimit const* pYawLimit = nullptr;
    float const* pAntiStallData = nullptr;  // 6 floats
    float const* pMuRateData = nullptr;     // 4 floats
    float const* pRoadAidData = nullptr;    // 2 floats
    EHitReaction eHitReaction = EHitReaction_Normal;
    EWallReaction eWallReaction = EWallReaction_Normal;
    int32_t nVehicleId = 0;
    int32_t nCarId = 0;
    int32_t nSetFrameRate = 0;
    float fSetFrameSec = 0.0f;
    float fGravity = 0.0f;           // mm/s^2
    float fSlopeHoldSpeed = 0.0f;    // mm/s
    SPowerData const* pPower = nullptr;
    SBodyData const* pBody = nullptr;
    int32_t nSmokeKind = 0;
    int32_t nTuneA = 0;
    int32_t nTuneB = 0;
    float fYawGain = 0.0f;
    float fLoadBlend = 0.0f;
    float fSlopeLongFactor = 0.0f;
    float fAntiStallFull = 0.0f;
    float fAntiStallIdle = 0.0f;
    float fCamDistance = 0.0f;       // mm
    float fCamHeight = 0.0f;         // mm
    float fCamLookHeight = 0.0f;     // mm
    CMulti multi;
    CHit hit;
    CBand band;
    float const* pDrag = nullptr;
    float const* pAero = nullptr;
    SSusData const* pSus = nullptr;
    CSus sus;
    CTire tire;
    CTransmission trans;
    CBrake brake;
    CBrakeSw brakeSw;
    CAutoAccel autoAccel;
    CAccelLag accelLag;
    CEngPitchLag engPitchLag;
    CTurbo turbo;
    CFire fire;
    CPassing passing;
    CWAccel wAccel;
    CWAccelSwitch wAccelSw;
    CNitro nitro;
    CNitroSwitch nitroSw;
    CStart start;
    CBody body;                      // displayed
    CBody bodyView;                  // second body (in-car view)
    CBodyWrap bodyWrap;
    CBodyBump bodyBump;
    CBodyBurnOut bodyBurnOut;
    geo::CMatrix mBodyDisp;
    geo::CVector3 vBodyDisp;
    geo::CMatrix mBodyView;
    geo::CVector3 vBodyView;
    CHandling handling;
    CEulerGeo1D eulerV;              // vertical
    CEulerGeo2D eulerP;              // planar (z, x)
    CEulerGeoAngle eulerY;           // yaw
    CSlitAdv slit;
    CTouch touch;
    geo::CMatrix mPlane;
    geo::CMatrix mPlaneInv;
    float fHeight = 0.0f;            // mm above the ground plane
    float fHeightStep = 0.0f;        // mm
    geo::CAngle aHeading;
    geo::CVector3 vPos;
    geo::CVector3 vPrevPos;
    geo::CVector3 vVel;              // mm/s, world
    geo::CVector3 vStep;             // mm, world
    geo::CVector3 vLocalVel;         // mm/s, plane frame
    bool bReverseOK = false;
    bool bReverseLimited = false;
    float fSteer = 0.0f;
    float fSpeed = 0.0f;             // mm/s
    float fRatedSpeed = 0.0f;        // mm/s
    float fLoadRate = 0.0f;
    float fSpeedRate65 = 0.0f;
    float fSpeedRate7 = 0.0f;
    float fDriftRate = 0.0f;
    float fRoadRadius = 0.0f;        // mm
    STireInput tireInput{};
    CIOBase ioLast;
    float fAccelLagged = 0.0f;       // the drivetrain's throttle of this step
    SCarEffectValues effect;
    SCarSoundWork soundWork;
    CCamEff camEff;
    CCamSway camSway;
    CInfoSEMc infoSE;
    SReactiveParam reactive;
    SEffectFlags effectFlags;
    CPaceMaker paceMaker[2];

    void Init(int16_t vehicleId, SSettingSet const& set, CAreaProcessorBase& proc, EHitReaction eHit,
              EWallReaction eWall, int nitroUses, bool reverseOK);
    void SetFirstPos(SFirstPoint const& pt, float startSpeed);
    void SetFirstPos(SAreaData const* area, float odo, float px, float startSpeed);
    void PreDrive(CIOBase const& io);
    void PrepHit();
    void HitReaction();
    void WallReaction();
    void PostDrive();
    void PrepBand();
    void End() {}

    void SetBoost();
    float DriveBump();
    void LimitBump();
    void SetNextSystem();

    // Road aids.
    geo::CVector2 AntiStallForce(geo::CAngle slip, float weight, float grip, float speed) const;
    float GetMuRate(CSlitAdv const& tracker) const;
    geo::CVector3 RoadSidePush() const;
    float RoadDirect(float radius) const;
    float AntiReverse() const;
    void ForceBindOdoPX(float odo, float px);

    // Outputs.
    void GetInfoCarDisp(SInfoCarDisp* out) const;
    void GetInfoCarEffect(SInfoCarEffect* out) const;
    void GetInfoCarHit(SInfoCarHit* out) const;
    void GetInfoCarCamera(SInfoCarCamera* out, EPlayView view, bool withDistance);
    void GetInfoCarMirror(SInfoCarCamera* out) const;
    bool GetRevLamp() const;
    // The trail sample of this step (the effect flags as the last camera query left them).
    SSampleInfo091028 GetSampleInfo() const;
    SPotentialInfo GetPotentialInfo() const;
    // The car's record of the race packet; its motion in real mm/s and mm/s^2 (time rates applied).
    void GetLxPacket(SLxPacketRival* out) const;

    // The sound, effect and force-feedback values of the step.
    void Set_SE_Effect_Reactive();

    // Speed factor of hits: speed multiplier x band rate x nitro speed factor.
    float HitScale() const { return multi.m[0] * band.fRate * nitro.fSpeedFactor; }
    float Weight() const { return pBody->fMass * fGravity; }
    CPlain GroundPlane() const;

private:
    void DriveYaw(float load, float loadRate);
    void MoveBodies(geo::CVector3 const& d);
    void ClearOutputs();
};

// The steering curve: gain K up to a parabola that meets the limit L with zero slope.
float GetArrangedSteer(float x, float gain, float limit);

}  // namespace vx
