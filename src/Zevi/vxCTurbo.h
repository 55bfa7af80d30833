#pragma once

#include <cstdint>

namespace vx {

// Turbo boost against rev rate, with its blow-off flag.
class CTurbo {
public:
    static constexpr int ROW_COUNT = 4;
    static constexpr int ROW_SIZE = 18;
    static constexpr int HISTORY = 6;
    static float const fBoostTbl[ROW_COUNT][ROW_SIZE];

    float const* pRow = nullptr;
    float fBoost = 0.0f;
    int32_t nHold = 0;
    float fHeldThrottle = 0.0f;
    float fHistory[HISTORY] = {};  // oldest first
    bool bBlowOff = false;
    bool bBlowOffPrev = false;

    // level 0..3, clamped.
    void Init(int level);
    void Drive(float revRate, float throttle, bool upshift);

    // The turbo level of a setting set's turbo value.
    static int LevelOfTurboValue(int value);
};

// The after-fire trigger: one shot some steps after a sharp lift-off or rev drop at high revs.
class CFire {
public:
    static constexpr int HISTORY = 6;

    float fThrottle[HISTORY] = {};  // oldest first
    float fRevRate[HISTORY] = {};   // oldest first
    int32_t nTimer = 0;
    int32_t nHold = 0;
    float fHeldThrottle = 0.0f;

    void Init();
    void Drive(float revRate, float throttle, bool upshift);
    bool GetFire() const { return nTimer == 26; }
};

}  // namespace vx
