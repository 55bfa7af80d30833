/*
 * Returns fixed rubber band settings, disabled or enabled, both at rate 1.
 */
#include "Zevi/vxCBandSetting.h"

namespace vx {

SBandData CBandSetting::GetNone() {
    return {false, 1.0f};
}

SBandData CBandSetting::GetBattleUniversal(int /*carCount*/) {
    return {true, 1.0f};
}

}  // namespace vx
