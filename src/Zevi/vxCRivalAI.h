#pragma once

#include "Geo/geoCAngle.h"
#include "Zevi/vxCExtBand.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCPaceMaker.h"
#include "Zevi/vxCPotential.h"
#include "Zevi/vxCSettingRival.h"
#include "Zevi/vxCSlitAdv.h"
#include "Zevi/vxSRivalIO.h"

#include <cstdint>

namespace vx {

class CRivalCar;

// Display names of the behaviours toward the player.
extern char const* const ToMcStateStrAry[4];

// The mind of one CPU rival: once per race step it decides its car's input record. A small state
// machine, set up from the rival's event record, lets the rival wait, ambush, chase or race, and
// stages an incident ahead of the player; the course's speed cells give the target speed; a band
// of its own keeps the rival's distance to the player; the steering follows a potential chart
// across the road.
class CRivalAI {
public:
    enum EState : int32_t {
        STATE_NONE = 0,
        STATE_AMBUSH = 1,
        STATE_WAIT = 2,
        STATE_CHASE = 3,
        STATE_RACE = 4,
        STATE_AHEAD = 5,
        STATE_DROPOUT = 6,
        STATE_BLOW = 7,
        STATE_SPIN = 8,
        STATE_HALF_SPIN = 9,
        STATE_STOP = 10,
        STATE_STOP_HIDDEN = 11,
    };
    enum EBehaviour : int32_t { BEHAVIOUR_NONE = 0, BEHAVIOUR_BLOCK, BEHAVIOUR_OVERTAKE, BEHAVIOUR_PRESSURE };

    int32_t eState = STATE_NONE;
    int32_t eStatePrev = STATE_NONE;
    SRivalEvent event{};
    float fBlockWeight = 0.0f;
    float fPressureWeight = 0.0f;
    uint8_t bAvoidPlayer = 0;
    float fWeaveAmp = 0.0f;
    CPaceMaker pace;
    CExtBand band;
    geo::CAngle aYaw;
    uint8_t bSide = 0;            // the staged incident turns or leaves toward the negative side
    float fProgress = 0.0f;       // 0..1 over the last 250 m before the incident odometer
    float fLimitOdo = 0.0f;       // mm
    int32_t nStep = 0;
    SRivalIO io;
    CSlitAdv const* pPlayerSlit = nullptr;
    CRivalCar const* pCar = nullptr;

    void Init(SRivalSettingSet const& set);
    void State_Init(SRivalEvent const& newEvent);
    // One step; rivals holds count slots, empty ones null, the car's own slot among them.
    void Drive(CRivalCar const* car, CMachine const* player, CRivalCar* const* rivals, int count);
    // The count-down's input: the target speed and the steering toward a lateral position.
    void Rolling(CRivalCar const* car, float lateral, float speed);
    bool HitIsEnable() const { return eState >= STATE_CHASE && eState <= STATE_HALF_SPIN; }
    bool PictureIsOn() const { return eState >= STATE_RACE && eState <= STATE_STOP; }
    void End() {}

    // The behaviour toward the player for a gap (player minus own odometer, mm) and a closing
    // speed (player's minus own odometer rate, mm/s).
    static EBehaviour Behaviour(float gap, float closing);

    // The transition tests, on the player's and the own odometer (mm).
    bool Ck_Ambush_2_Race(float player) const;
    bool Ck_Chase_2_Race(float player, float own) const;
    bool Ck_Race_2_Ahead(float player) const;
    bool Ck_Ahead_2_Dropout(float own) const;
    bool Ck_Ahead_2_Blow(float own) const;
    bool Ck_Ahead_2_Spin(float own) const;
    bool Ck_Ahead_2_HalfSpin(float own) const;
    bool Ck_Race_2_Stop(float own) const;
    bool Ck_X_2_Stop(float own) const;
    bool Ck_Wait_2_Race() const { return false; }
    // The entry actions.
    void Prep_Ambush();
    void Prep_Wait() {}
    void Prep_Chase();
    void Prep_Race();
    void Prep_Ahead();
    void Prep_Dropout();
    void Prep_Blow();
    void Prep_Spin();
    void Prep_HalfSpin();
    void Prep_Stop();
    // Runs this step's transition test and, when the state changed, the new state's entry action.
    void State_Drive();

private:
    void EnterStartState();
    void DriveRates(float player, float own, float playerStep, float ownStep);
    void SteerByChart(CRivalCar const& car, SPotentialInfo const& player, EBehaviour behaviour, float gap,
                      CRivalCar* const* rivals, int count);
    void SideFromLateral();
    void SideFromCurve();
};

}  // namespace vx
