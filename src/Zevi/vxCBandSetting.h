#pragma once

namespace vx {

// The rubber band setting of one car.
struct SBandData {
    bool bEnable;  // false turns the band off
    float fRate;   // the setting's multiplier
};

class CBandSetting {
public:
    static SBandData GetNone();
    // The argument does not change the result.
    static SBandData GetBattleUniversal(int carCount);
};

}  // namespace vx
