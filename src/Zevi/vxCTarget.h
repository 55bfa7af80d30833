#pragma once

#include "Geo/geoCAngle.h"
#include "Geo/geoCEuler.h"
#include "Geo/geoCMatrix.h"
#include "Geo/geoCVector3.h"
#include "Wraps/vxCSoundSE.h"
#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/vxCBand.h"
#include "Zevi/vxCBody.h"
#include "Zevi/vxCBody_Sub.h"
#include "Zevi/vxCEuler.h"
#include "Zevi/vxCHit.h"
#include "Zevi/vxCPlaySpeedController.h"
#include "Zevi/vxCSampler.h"
#include "Zevi/vxCSettingTarget.h"
#include "Zevi/vxCSlit.h"
#include "Zevi/vxCStart.h"
#include "Zevi/vxCTouch.h"
#include "Zevi/vxSLxPacket.h"
#include "Zevi/vxSSampleInfo.h"
#include "Zevi/vxCMachine.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstdint>

namespace vx {

// An opponent replaying another player's recorded trail. It has no tyres or engine: each race step
// it takes the trail's sample at its own trail time, stands there on the course, lets collisions
// push it aside, and advances its trail time by the recorded time rate, its rubber band and a
// play-speed dip after it has rear-ended the player. Body sway, bumps, wheel spin and engine
// sound follow that motion. Once the trail time passes the last sample it stands still and stays
// an obstacle. Lives on the race thread.
class CTarget {
public:
    CTarget() = default;
    CTarget(CTarget const&) = delete;  // the trackers keep pointers to the area processor
    CTarget& operator=(CTarget const&) = delete;

    // False when the trail cannot be loaded or holds too little to replay; the car is then unusable
    // and the slot goes to another car.
    bool Init(int gridSlot, STargetSettingSet const& set, char const* trailPath, float gridOdo, float gridLat,
              float raceStartOfs, bool burnOut);
    void SetFirst();
    void PreDrive();
    void PrepHit();
    void HitReaction();
    void WallReaction();
    void PostDrive();
    void PrepBand();
    void End();

    // Steers the lateral offset towards steer (-1..1); nothing in the race calls it.
    void DriveSideOfs(float steer);

    // The trail time has passed the last sample.
    bool IsEnded() const;

    // Records after the step (display units where the record is a display record).
    void GetInfoCarDisp(SInfoCarDisp* out) const;
    void GetInfoCarEffect(SInfoCarEffect* out) const;
    void GetInfoCarHit(SInfoCarHit* out) const;
    void GetInfoCarCamera(SInfoCarCamera* out, int view) const;
    void GetLxPacket(SLxPacketRival* out) const;
    SSampleInfo091028 GetSampleInfo() const;
    SPotentialInfo GetPotentialInfo() const;

    // The blend of the two trail copies at trail time t.
    SSampleInfo091028 GetSample_Dual(float t, float rate) const;
    // The replay rate that undoes the time rate a sample was recorded with: 1 / Boost within
    // 0.3..4, 1 when Boost is not positive.
    static float GetSampleBoostInv(SSampleInfo091028 const& s);

    CSampler Sampler;
    CSampler SamplerDual;
    int32_t nGridNo = 0;            // grid slot 0..7, also the hit id
    int32_t nHitKind = 0;           // the collision box's second id word
    float fTrailSec = 0.0f;         // s, trail time
    float fStartSec = 0.0f;         // s, the race's count-down
    CAreaProcessorStraight AreaProc;
    CSlit SlitTrail;                // the trail point
    CSlit SlitCar;                  // the car
    float fPrevPX = 0.0f;           // mm, at the step's start
    float fPrevOdo = 0.0f;          // mm, at the step's start
    float fMaxOdo = 0.0f;           // mm, highest reached
    float fPrevMaxOdo = 0.0f;       // mm, at the step's start
    float fGravity = 0.0f;          // mm/s^2
    CHit Collision;
    CBand Band;
    SBodyData const* pBodyData = nullptr;
    CBodyBasic Basic;
    CBodyWrap Wrap;
    CBodyBump Bump;
    CBodyBurnOut BurnOut;
    CTouch Touch;
    geo::CAngle nWheelRot;
    CStartAuto Start;
    CRivalSE SE;
    float fDualRate = 1.0f;
    geo::CVector3 TrailPos;         // mm
    geo::CVector3 PrevTrailPos;     // mm
    geo::CVector3 TrailVel;         // mm/s
    geo::CEuler TrailRot;
    CEulerHelio2D Press;            // push offset (z, x), mm and mm/s
    CPlaySpeedController PlaySpeed;
    CEulerHelio1D SideOfs;          // lateral offset, mm and mm/s
    geo::CVector3 Pos;              // mm
    geo::CVector3 PrevPos;          // mm
    geo::CVector3 Vel;              // mm/s
    geo::CMatrix Mat;
    geo::CMatrix RoadMat;           // rows lateral, normal, forward
    geo::CMatrix RoadMatT;
    geo::CMatrix BodyMat;
    geo::CVector3 BodyPos;          // mm
    SSampleInfo091028 CurInfo;

private:
    void SetBoost();
    void DrivePress();
    void SetRoad();
    // The trail tracker to a sample's point; returns that point on the road (mm).
    geo::CVector3 MoveTrail(float odo, float px);

    // The setting set's records the body layers keep pointers into.
    STargetSettingSet m_set{};
};

}  // namespace vx
