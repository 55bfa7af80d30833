/*
 * Moves a value toward its target, with min and max preventing an overshoot.
 */
#include "Zevi/vxCFollower.h"

#include <algorithm>

namespace vx {

void CFollower::Drive(float target) {
    if (target > fValue) {
        fValue = std::min(target, fValue + fRise);
    } else {
        fValue = std::max(target, fValue - fFall);
    }
}

}  // namespace vx
