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
    // Read by the rival car.
    int32_t nReserved0[3];
    int16_t nReserved1;
    int32_t nReserved2[3];
    float fReservedMax;
    int32_t nReserved3[2];
    float fGoalDistance;  // mm; the float maximum until GetSettingPt sets it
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
