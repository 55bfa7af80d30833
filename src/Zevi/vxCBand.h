#pragma once

#include "Zevi/vxCBandSetting.h"

#include <cstdint>
#include <memory>

namespace vx {

// One car's rubber band: the time rate its physics runs at, 0.5..1.32 times the setting's rate.
class CBand {
public:
    static constexpr float RATE_MIN = 0.5f;
    static constexpr float RATE_MAX = 1.32f;
    static constexpr float GOAL_DISTANCE_RESET = 20000000.0f;  // mm

    SBandData const* pSetting = nullptr;
    int32_t nId = 0;
    float fTime = 0.0f;            // s since the reset
    float fGoalDistance = GOAL_DISTANCE_RESET;  // mm
    float fTargetBoost = 0.0f;
    float fBehindTerm = 0.0f;      // behind the leader
    float fLastTerm = 0.0f;        // last car, behind the car ahead
    float fBoost = 0.0f;           // the converged target boost
    float fRate = 1.0f;
    int32_t nRank = 0;             // 0 = leader
    float fOdometer = 0.0f;        // mm, handed in by the car before the driver runs

    void Init(SBandData const& setting, int id);
    void Reset();
    // One step without a driver.
    void Drive();
    float DriveConvergeBoost(float target, float current) const;
    // Converges the boost and sets the rate from it and both terms.
    void Step();
};

// Ranks the registered bands by odometer once per step and sets their terms.
class CBandDriver {
public:
    std::unique_ptr<CBand*[]> ppBand;    // registration order
    std::unique_ptr<CBand*[]> ppSorted;  // leader first
    int32_t nCapacity = 0;
    int32_t nCount = 0;
    int32_t nAllocated = 0;  // length of both arrays
    float fStartOdo = 0.0f;  // mm
    float fGoalOdo = 0.0f;   // mm

    CBandDriver() = default;
    void Init(float startOdo, float goalOdo, int capacity);
    // Appends a band; refused (false) once the capacity is reached.
    bool Regist(CBand& band);
    void SetSorted();
    void Drive();
    void End();
};

}  // namespace vx
