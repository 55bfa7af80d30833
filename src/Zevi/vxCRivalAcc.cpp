/*
 * Turns a target speed and the current speed into the longitudinal force that CRivalCar::DriveBelt
 * feeds its integrator, fading it out near the target and the top speed.
 */
#include "Zevi/vxCRivalAcc.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr float CONVERGE_GAIN = 14.285716f;  // 1 / 0.07

}  // namespace

// At a top speed of 50000, v of 48250 is 3.5 percent below and gives 0.035 * 14.285716, about 0.5.
float CRivalAcc::GetConvergedRate(float top, float v) {
    if (top < 1.0f) return 1.0f;
    return std::clamp((1.0f - std::fabs(v) / top) * CONVERGE_GAIN, 0.0f, 1.0f);
}

float CRivalAcc::GetConvergedAbsRate(float target, float v) {
    if (target < 1.0f) return 1.0f;
    return std::fabs(std::clamp((1.0f - std::fabs(v) / target) * CONVERGE_GAIN, -1.0f, 1.0f));
}

float CRivalAcc::GetAcc(float target, float v) const {
    if (v <= 0.0f) return -Get(BRAKE);
    float e = 0.0f;
    if (target < v) {
        e = Get(BRAKE);
    } else {
        float const power = std::max(0.0f, Get(POWER) / std::max(1.0f, v) + Get(CONSTANT));
        e = -std::min(Get(MAX_ACC), power) * GetConvergedRate(Get(TOP_SPEED), v);
    }
    return e * GetConvergedAbsRate(target, v);
}

}  // namespace vx
