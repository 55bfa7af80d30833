#pragma once

#include "Zevi/Area/vxAreaRecords.h"
#include "Zevi/vxCSettingCommon.h"
#include "game/car_interface/carConfigCarType.h"

#include <cstdint>

namespace vx {

// The acceleration record of a CPU rival; its meaning is the rival car's.
struct SRivalAccData {
    float fValue[5];

    // Field-wise this + (other - this) x t; t is not clamped.
    SRivalAccData Bridge(SRivalAccData const& other, float t) const;
};

extern SRivalAccData const rivalAccMin_Target;
extern SRivalAccData const rivalAccMax_Target;

// How a rival starts its race and the incident staged for it.
struct SRivalEvent {
    enum EStart : int32_t { START_AMBUSH = 1, START_CHASE = 2, START_WAIT = 3 };  // any other value races
    enum EIncident : int32_t { INCIDENT_NONE = 0, INCIDENT_DROPOUT, INCIDENT_BLOW, INCIDENT_SPIN, INCIDENT_HALF_SPIN };

    int32_t nStartKind;
    float fTriggerOdo;     // mm: where the player sets an ambush or chase off
    int32_t nIncidentKind;
    float fIncidentOdo;    // mm: where the incident ends
    int32_t nExtra;        // carried with the record, read by nobody
};

struct SRivalSettingSet {
    int32_t nCarId;
    SEnvData env;
    SPowerData power;
    SBodyData body;
    SHitBoxData hitBox;
    SSusData sus;
    SRivalAccData acc;
    SSwayData sway;
    SBandData band;
    STuneData tune;
    float fTuneLevel;
    float fBlockWeight;     // tracking weight of a rival holding its line in front of the player
    float fPressureWeight;  // tracking weight of a rival pressing the player from behind
    float fWeaveAmp;        // steering amplitude of the wander in front of the player
    uint8_t bAvoidPlayer;   // an overtaking rival steers around the player
    SRivalEvent event;
    float fGoalDistance;  // mm, the limit odometer; the float maximum until GetSettingPt sets it
};

class CRivalSetting {
public:
    int32_t nStage = 0;
    SRivalSettingSet set{};

    static void StaticInit() {}
    static void StaticEnd() {}

    // nullptr (nothing built) for a car id outside 0..12 or an invalid tire dimension. The two
    // integers are not used.
    SRivalSettingSet* GetSettingPt(EStage stage, float goalDistance, enGameCarId car,
                                   STireDimension const& dimension, int, int);
    void CopyDefault();
    void SetDimension(STireDimension const& dimension, enGameCarId car);
    void Sub_SetTune(float level);
    void Sub_SetAcc_Target(float level);
    void AddFeatureTarget(int course, int, int);
};

}  // namespace vx
