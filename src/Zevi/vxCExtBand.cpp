#include "Zevi/vxCExtBand.h"

#include "Zevi/vxCElapse.h"

#include <algorithm>

namespace vx {

namespace {

constexpr float RATE_STEP = 0.08f;            // per second
constexpr float SPEED_TOLERANCE = 277.77777f;  // mm/s, 1 km/h
constexpr float GAP_GAIN = 2.5e-6f;            // per mm: a quarter per 100 m
constexpr float BOUND_LOW = 0.025f;
constexpr float BOUND_HIGH = 2.5f;

// Like std::clamp, but defined when a configuration put the lower bound above the upper one.
float Limit(float value, float low, float high) {
    return std::max(low, std::min(value, high));
}

}  // namespace

void CExtBand::Init() {
    fSpeedRate = 1.0f;
    fGapRate = 1.0f;
    fSpeedMin = 0.8f;
    fSpeedMax = 1.2f;
    fGapMin = 0.85f;
    fGapMax = 1.15f;
    bConverged = true;
}

void CExtBand::Config(float speedMin, float speedMax, float gapMin, float gapMax) {
    fSpeedMin = std::clamp(speedMin, BOUND_LOW, BOUND_HIGH);
    fSpeedMax = std::clamp(speedMax, BOUND_LOW, BOUND_HIGH);
    fGapMin = std::clamp(gapMin, BOUND_LOW, BOUND_HIGH);
    fGapMax = std::clamp(gapMax, BOUND_LOW, BOUND_HIGH);
}

void CExtBand::Drive(float ownOdo, float ownStep, float refOdo, float refStep) {
    bConverged = false;
    // The own step without the gap rate's share: what the speed-match rate alone made of it.
    float const x = ownStep / fGapRate - refStep;
    float const tolerance = SPEED_TOLERANCE * CElapse::fdT;
    if (x <= -tolerance) {
        fSpeedRate += RATE_STEP * CElapse::fdT;
    } else if (x >= tolerance) {
        fSpeedRate -= RATE_STEP * CElapse::fdT;
    }
    fSpeedRate = Limit(fSpeedRate, fSpeedMin, fSpeedMax);
    fGapRate = Limit(1.0f - (ownOdo - refOdo) * GAP_GAIN, fGapMin, fGapMax);
}

bool CExtBand::DriveConverge() {
    float const step = RATE_STEP * CElapse::fdT;
    if (ConvergeValue(fSpeedRate, 1.0f, step)) {
        bConverged = ConvergeValue(fGapRate, 1.0f, step);
    }
    return bConverged;
}

bool CExtBand::ConvergeValue(float& value, float goal, float step) {
    if (value < goal) {
        value = std::min(value + step, goal);
    } else if (value > goal) {
        value = std::max(value - step, goal);
    }
    return value == goal;
}

}  // namespace vx
