#pragma once

#include "Zevi/Area/vxAreaRecords.h"
#include "Zevi/vxCBandSetting.h"
#include "Zevi/vxSTireDimension.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vx {

class CAreaProcessorBase;
class CBand;
class CHit;
class CMachine;
struct SAreaData;
struct SLxPacketRival;

// One car of the race besides the player's: a target driven from a trail, the CPU rival standing
// in for a missing target, or a car of a linked cabinet. The race facade steps every car through
// these calls in its fixed order and answers the display side's queries from them; a car kind
// overrides what it takes part in.
class CSeqCar {
public:
    virtual ~CSeqCar() = default;

    // CPU rivals only: the driver's decision of this step, and its rolling start on the grid
    // during the count-down (lateral offset mm, start speed mm/s).
    virtual void Drive(CMachine const& /*player*/) {}
    virtual void Rolling(float /*lateral*/, float /*startSpeed*/) {}

    virtual void PreDrive() = 0;
    virtual void PrepHit() {}
    // The collision outline registered with the car-to-car driver this step; null when the car
    // takes no part in collisions (now).
    virtual CHit* GetHitToRegist() { return nullptr; }
    // Cars that react to hits themselves (not the linked ones: their own cabinet moves them).
    virtual void HitReaction() {}
    virtual void WallReaction() {}
    virtual void PostDrive() {}
    virtual void PrepBand() {}
    // The rubber band registered once with the band driver; null without one.
    virtual CBand* GetBand() { return nullptr; }

    // Targets: the branch seed stored in their trail; false when the car has none.
    virtual bool GetBranchSeed(int32_t* /*seed*/) const { return false; }

    // Course odometer (mm).
    virtual float GetOdo() const = 0;
    // Own targets and the CPU rivals standing in for them: the car's record for the race packet;
    // false when the car has none to send.
    virtual bool GetLxPacket(SLxPacketRival* /*out*/) const { return false; }
    // Linked cars: whether their cabinet's record has arrived yet. Until then the car is not
    // drawn and counts with odometer 0.
    virtual bool IsValid() const { return true; }

    virtual void GetInfoCarDisp(SInfoCarDisp* out) const = 0;
    virtual void GetInfoCarEffect(SInfoCarEffect* out) const = 0;
    virtual void GetInfoCarHit(SInfoCarHit* out) const = 0;

    virtual void End() {}
};

// The race link as the facade drives it: the handshake with the linked cabinets and the race
// packet of each step.
class CSeqLink {
public:
    virtual ~CSeqLink() = default;

    // True once every linked cabinet has answered the handshake.
    virtual bool CheckAck() = 0;
    virtual void ReqRecv() = 0;
    virtual void DriveAck() = 0;
    // True once the link gave up on a cabinet (the handshake time-out it was given ran out).
    virtual bool CheckTimeOut() { return false; }
    virtual void Compensate() = 0;
    // Fills the packet of this step from the player car, the own targets (index 0..count-1, null
    // for an empty index) and the race state, stamps it and hands it to the cabinet link. A full
    // race step (not a handshake step) also advances the link's frame counter.
    virtual void Send(CMachine const& player, CSeqCar const* const* targets, int count,
                      int32_t state, bool fullStep) = 0;
    virtual void End() = 0;
};

// What a car of the race is built from.
struct SSeqCarArgs {
    int32_t nGrid = 0;             // grid slot 0..7
    int32_t nVehicleId = 0;        // 0..10
    int32_t nIndex = 0;            // index within its kind
    int32_t nPcbId = 4;            // linked cars: the driving cabinet
    SConfigCarType CarType;
    std::string sTrail;            // targets: the trail file
    EStage eStage = EStage_NONE;
    float fGoalOdo = 0.0f;         // mm
    SAreaData const* pArea = nullptr;  // the start area
    float fOdo = 0.0f;             // mm, start odometer on the grid
    float fLat = 0.0f;             // mm, start lateral position
    float fStartSpeed = 0.0f;      // mm/s
    float fStartOfs = 0.0f;        // s of count-down in the trail before its start
    bool bBurnOut = false;
    SBandData Band{};
    CAreaProcessorBase* pProc = nullptr;
};

enum ESeqTargetLoad : int32_t {
    ESeqTargetLoad_Ok = 0,
    ESeqTargetLoad_Failed = 1,          // the trail could not be loaded
    ESeqTargetLoad_CourseMismatch = 2,  // the trail was recorded on another course
};

struct SSeqLinkArgs {
    int32_t nOwnPcbId = 0;
    int32_t nOwnGrid = 0;
    int32_t nLinked = 0;                // cabinets linked in this race, 0..3
    int32_t const* pPcbIdAry = nullptr;
    int32_t const* pGridAry = nullptr;
    int32_t const* pTargetNumAry = nullptr;
    float fAckTimeout = 0.0f;  // s the handshake may wait before the link gives up
};

// How the race builds each kind of car and its link. A maker that returns null leaves its slot
// empty: the race runs without that car (an empty CPU-rival or linked slot) or without a link
// (every handshake answered at once).
struct SSeqMakers {
    // Sets *load; a target that fails to load or belongs to another course is not returned.
    std::unique_ptr<CSeqCar> (*pMakeTarget)(SSeqCarArgs const& args, ESeqTargetLoad* load) = nullptr;
    std::unique_ptr<CSeqCar> (*pMakeRival)(SSeqCarArgs const& args) = nullptr;
    std::unique_ptr<CSeqCar> (*pMakeLxRival)(SSeqCarArgs const& args) = nullptr;
    std::unique_ptr<CSeqCar> (*pMakeLxTarget)(SSeqCarArgs const& args) = nullptr;
    std::unique_ptr<CSeqLink> (*pMakeLink)(SSeqLinkArgs const& args) = nullptr;
};

// The makers of this build: CTarget for targets, CRivalCar with CRivalAI for CPU rivals, CLxRival
// for linked cars and CLinx for the race link.
SSeqMakers GetSeqMakers_Build();

}  // namespace vx
