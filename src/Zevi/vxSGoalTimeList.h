#pragma once

#include <cstdint>

namespace vx {

// The eight grid slots ranked by goal time.
struct SGoalTimeList {
    static constexpr int SLOTS = 8;
    static constexpr float NO_TIME = 3.40282347e38f;

    float fTimeAry[SLOTS];   // s; NO_TIME for none
    int32_t nRankAry[SLOTS]; // slot numbers before ranking, then each slot's 0-based rank

    void Reset();
    // Stable: equal times keep the lower slot first.
    void SetRank();
    void Print() const;
};

}  // namespace vx
