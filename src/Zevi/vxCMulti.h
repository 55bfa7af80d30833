#pragma once

#include "Zevi/vxCSettingCommon.h"

namespace vx {

// The car's tune and power multipliers, computed once from its setting set.
class CMulti {
public:
    float m[10] = {};

    // m0 speed; m1 lateral force; m2 longitudinal force; m3 brake; m4 slope; m5 planar time;
    // m6 drivetrain time; m7 yaw time; m8 vertical time; m9 body layer time.
    void Init(STuneData const& tune, SPowerData const& power);
};

}  // namespace vx
