/*
 * Lowers a play-speed rate on a hit and lets it recover over fPeriod. InputHitPulse stores the
 * lowered rate and restarts the clock, and Drive blends from that rate back to 1.
 */
#include "Zevi/vxCPlaySpeedController.h"

#include "Zevi/vxCElapse.h"
#include "Geo/vxShape.h"

#include <algorithm>

namespace vx {

void CPlaySpeedController::Init() {
    fMinRate = HIT_FLOOR;
    fPeriod = 7.5f;
    Reset();
}

void CPlaySpeedController::Reset() {
    fHitRate = 1.0f;
    fRate = 1.0f;
    fElapsed = fPeriod;
}

void CPlaySpeedController::Config(float minRate, float period) {
    fPeriod = std::max(period, 0.01f);
    fMinRate = minRate > 1.0f ? 1.0f : std::max(minRate, 0.05f);
}

void CPlaySpeedController::Drive() {
    fRate = AreaCos(fElapsed, fPeriod, 0.0f) * (1.0f - fHitRate) + fHitRate;
    fElapsed += CElapse::fdT;
}

void CPlaySpeedController::InputHitPulse(float ratio) {
    // Scaling the current rate lets hits during recovery add up: 0.95 twice in a row gives 0.9025.
    float const v = fRate * ratio;
    fRate = v > 1.0f ? 1.0f : std::max(v, HIT_FLOOR);
    fHitRate = fRate;
    fElapsed = 0.0f;
}

}  // namespace vx
