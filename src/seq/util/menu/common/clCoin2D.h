#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The coin message: how many credits are still to be inserted (segments A and B) or that a play
// can start (segment C). Its console starts the segments; the widget keeps the needed-credit
// digits current.
class clCoin2D : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 57;
    static constexpr int DIGIT_FIRST = 803;  // coin digits 0..9 are images 803..812
    static constexpr int TENS = 803;
    static constexpr int UNITS = 804;
    static constexpr int SEGMENT_FRAMES = 120;
    static constexpr int SEGMENT_A = 0;    // at most 9 credits needed
    static constexpr int SEGMENT_B = 120;  // 10 or more credits needed
    static constexpr int SEGMENT_C = 240;  // free play or a play paid for

    clCoin2D();
    ~clCoin2D() override;
    void Update() override;
    void Draw() override;
};
