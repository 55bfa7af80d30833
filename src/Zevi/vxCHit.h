#pragma once

#include "Geo/geoCMatrix.h"
#include "Geo/geoCVector2.h"
#include "Geo/geoCVector3.h"
#include "Zevi/vxSHitBoxData.h"

#include <cstdint>

namespace vx {

class CSlit;

constexpr int32_t HIT_PARTNER_NONE = 0x7fff;

// One car's collision result of one step (world vectors, mm or mm/s).
struct SHitPushBack {
    uint8_t bHit = 0;
    uint8_t bHitPrev = 0;
    int32_t nPartnerId = HIT_PARTNER_NONE;  // cars: lowest vehicle id hit; walls: 1 obstacle, 0 wall
    int32_t nPartnerCar = 0;
    geo::CVector3 vContact;
    geo::CVector3 vPushBack;
    geo::CVector3 vPushDir;
    geo::CVector3 vImpulse;
    float fPBSpeed = 0.0f;     // never negative
    geo::CVector3 vScrape;
    float fScrape = 0.0f;
    int16_t nReserved = 0;

    // Everything but the previous flag.
    void Clear();
};

// Geometry on (z, x) pairs.
bool CheckEdgeCross(geo::CVector2 const& a, geo::CVector2 const& b, geo::CVector2 const& c, geo::CVector2 const& d);
geo::CVector3 GetEdgePushBack(geo::CVector2 const& a, geo::CVector2 const& b, geo::CVector2 const& p);
// -1 when p lies outside (left of every edge is inside), else the edge of the smallest depth.
int CheckVrtInside(geo::CVector2 const* points, geo::CVector2 const* edges, int count, geo::CVector2 const& p);
geo::CVector3 GetInsidePushBack(geo::CVector2 const* points, geo::CVector2 const* edges, int i,
                                geo::CVector2 const& p);

// The collision state of one car: its outline in the world and its two results.
class CHit {
public:
    static constexpr int MAX_VRT = SHitBoxData::MAX_VRT;

    SHitPushBack hpCar;
    SHitPushBack hpWall;
    SHitBoxData const* pBox = nullptr;
    int32_t nVehicleId = 0;
    int32_t nCarId = 0;
    geo::CVector2 aVrt[MAX_VRT + 1];      // closed
    geo::CVector2 aVrtPrev[MAX_VRT + 1];
    geo::CVector2 aEdgeNext[MAX_VRT];
    geo::CVector2 aEdgePrev[MAX_VRT];
    geo::CVector3 vPos;
    geo::CVector2 vHitVel;                // (z, x), mm/s

    void Init(int vehicleId, int carId, SHitBoxData const& box);
    int Count() const { return pBox != nullptr ? pBox->nVrt : 0; }
    void SetFirstPos(geo::CMatrix const& m, geo::CVector3 const& pos);
    void SetVrtAndPos(geo::CMatrix const& m, geo::CVector3 const& pos);
    void Prep(geo::CMatrix const& m, geo::CVector3 const& pos, geo::CVector3 const& vel);
    // Course walls and the current area's obstacles; prevPos is the position at the step's start.
    void CourseHit(geo::CVector3 const& prevPos, CSlit const& slit);
    void PushBack(geo::CVector3 const& v);
    void SetBodyPBSpeed();
    void SetEdges();

private:
    void ObstacleHit(geo::CVector3 const& prevPos, SHitBoxData const& box, geo::CVector3* total, int pass);
    void MarkWallHit(int partner);
};

// The contact kept for one pair of cars in one step.
class CHitPair {
public:
    CHit* pHitA = nullptr;  // the car whose point lies inside the other
    int32_t nVrtA = 0;
    CHit* pHitB = nullptr;
    int32_t nEdgeB = 0;
    float fDepth = 0.0f;    // mm
    geo::CVector2 vPush;    // (z, x)

    void Reaction();
};

// Resolves every pair of registered cars once per step.
class CHitDriver {
public:
    static constexpr int MAX_HIT = 8;

    CHit* ppHit[MAX_HIT] = {};
    int32_t nMaxHit = MAX_HIT;
    int32_t nHitCount = 0;

    void Reset() { nHitCount = 0; }
    // False (and the car left out) once the capacity is reached.
    bool Regist(CHit& hit);
    void Drive();

    static bool CheckCircleAndH(CHit const& a, CHit const& b);
    static bool CheckHitPair(CHitPair* pair, CHit& a, CHit& b);
    static bool CheckVrtInside(CHitPair* pair, float* best, CHit& p, int i, CHit& q);
};

// Counts the player's wall contacts for the play-style rating.
class CWallLogger {
public:
    float fTotal = 0.0f;
    int32_t nWallCount = 0;

    void Drive(SHitPushBack const& wall);
    int GetPlayStyle() const;
};

// Sums the strength of the player's hits on other cars for the play-style rating.
class CHitLogger {
public:
    int32_t nFrame = 0;
    int32_t nLastFrame = 0;
    float fStrength = 0.0f;
    int32_t nLastPartner = HIT_PARTNER_NONE;
    float fTotal = 0.0f;

    void Drive(SHitPushBack const& car, geo::CVector3 const& vel, geo::CVector3 const& axis);
    int GetPlayStyle() const;
};

}  // namespace vx
