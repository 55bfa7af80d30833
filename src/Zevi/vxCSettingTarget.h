#pragma once

#include "Zevi/vxCSettingCommon.h"
#include "game/car_interface/carConfigCarType.h"

#include <cstdint>

namespace vx {

// The set of a car driven from another player's trail.
struct STargetSettingSet {
    int32_t nReserved;  // 0
    SEnvData env;
    SBandData band;
    SBodyData body;
    SHitBoxData hitBox;
    SSwayData sway;
    SSusData sus;
};

class CTargetSetting {
public:
    STargetSettingSet set{};

    // nullptr (nothing built) for a car id outside 0..12 or an invalid tire dimension.
    STargetSettingSet* GetSettingPt(enGameCarId car, STireDimension const& dimension);
    void CopyDefault();
    void SetDimension(STireDimension const& dimension, enGameCarId car);
};

}  // namespace vx
