#pragma once

#include "Zevi/vxCSettingCommon.h"
#include "game/car_interface/carConfigCarType.h"

#include <cstdint>

namespace vx {

// The set of a car of a linked cabinet.
struct SLxRivalSettingSet {
    int32_t nReserved;  // 0
    SEnvData env;
    SBodyData body;
    SHitBoxData hitBox;
    SBandData band;
};

class CLxRivalSetting {
public:
    SLxRivalSettingSet set{};

    // nullptr (nothing built) for a car id outside 0..12 or an invalid tire dimension.
    SLxRivalSettingSet* GetSettingPt(enGameCarId car, STireDimension const& dimension);
    void CopyDefault();
    void SetDimension(STireDimension const& dimension, enGameCarId car);
};

}  // namespace vx
