/*
 * Derives a turbo boost with a blow-off flag, and a delayed after-fire, from rev rate and
 * throttle. Both classes first pass the throttle through HeldThrottle, which replaces it for a few
 * steps around an upshift, and then compare the present with a short history. Each Init must run
 * before its Drive, which counts in steps and not in seconds.
 */
#include "Zevi/vxCTurbo.h"

#include "Geo/geoCAngle.h"

#include <algorithm>
#include <iterator>

namespace vx {

namespace {

// The throttle after an upshift: the held value on the upshift step and the 8 steps after it.
float HeldThrottle(int32_t& hold, float held, float throttle, bool upshift) {
    // Callers set hold to 10 on an upshift. It drops to 9 on that same step and the held value is
    // returned until it reaches 0.
    if (hold >= 1 || upshift) {
        --hold;
        if (hold > 0) {
            return held;
        }
    }
    if (hold < 1) {
        hold = 0;
    }
    return throttle;
}

template <int N>
float Push(float (&history)[N], float value) {
    // After a push into six values, element 0 is the value from five steps ago.
    float const oldest = history[0];
    std::copy(history + 1, history + N, history);
    history[N - 1] = value;
    return oldest;
}

}  // namespace

// Rows share the low end and differ above rev rate 10/16; the 18th value repeats the end point.
float const CTurbo::fBoostTbl[ROW_COUNT][ROW_SIZE] = {
    {-0.5f, -0.5f, -0.45f, -0.35f, -0.1f, -0.05f, -0.0f, 0.0f, 0.0f, 0.05f, 0.1f, 0.2f, 0.35f, 0.45f, 0.55f, 0.6f,
     0.6f, 0.6f},
    {-0.5f, -0.5f, -0.45f, -0.35f, -0.1f, -0.05f, -0.0f, 0.0f, 0.0f, 0.05f, 0.15f, 0.35f, 0.55f, 0.7f, 0.85f, 0.9f,
     0.9f, 0.9f},
    {-0.5f, -0.5f, -0.45f, -0.35f, -0.1f, -0.05f, -0.0f, 0.0f, 0.0f, 0.05f, 0.2f, 0.5f, 0.8f, 1.0f, 1.15f, 1.2f,
     1.2f, 1.2f},
    {-0.5f, -0.5f, -0.45f, -0.35f, -0.1f, -0.05f, -0.0f, 0.0f, 0.0f, 0.05f, 0.25f, 0.6f, 0.9f, 1.2f, 1.4f, 1.5f,
     1.5f, 1.5f},
};

int CTurbo::LevelOfTurboValue(int value) {
    if (value <= 0) return 0;
    if (value < 4) return 1;
    if (value < 7) return 2;
    return 3;
}

void CTurbo::Init(int level) {
    pRow = fBoostTbl[std::clamp(level, 0, ROW_COUNT - 1)];
    fBoost = 0.0f;
    nHold = 0;
    fHeldThrottle = 0.0f;
    std::fill(std::begin(fHistory), std::end(fHistory), 0.0f);
    bBlowOff = false;
    bBlowOffPrev = false;
}

void CTurbo::Drive(float revRate, float throttle, bool upshift) {
    if (upshift) {
        fHeldThrottle = 0.6f * throttle;
        nHold = 10;
    }
    throttle = HeldThrottle(nHold, fHeldThrottle, throttle, upshift);

    float const x = std::clamp(revRate, 0.0f, 1.0f) * 16.0f;
    int const i = std::clamp<int>(geo::TruncToInt32(x), 0, 16);
    float const f = x - static_cast<float>(i);
    // At rev rate 1, i is 16 and i + 1 is 17, the reason for the repeated end point.
    float const curve = (1.0f - f) * pRow[i] + f * pRow[i + 1];
    // Closed throttle gives the row's first value, full throttle the curve. With 1.5 on the curve
    // and throttle 0.5 the target is 0.5 x 2.0 - 0.5 = 0.5.
    float const target = throttle * (curve - pRow[0]) + pRow[0];
    fBoost += (target - fBoost) * 0.3f;

    Push(fHistory, fBoost);
    float const h = fHistory[0];
    bBlowOffPrev = bBlowOff;
    if (!bBlowOff) {
        // Starts when boost that stood above 0.2 five steps ago has since fallen by more than
        // 0.27.
        bBlowOff = h > 0.2f && fBoost - h < -0.27f;
    } else if (fBoost < 0.0f || fBoost - h < -0.05f) {
        bBlowOff = false;
    }
}

void CFire::Init() {
    std::fill(std::begin(fThrottle), std::end(fThrottle), 0.0f);
    std::fill(std::begin(fRevRate), std::end(fRevRate), 0.0f);
    nTimer = 0;
    nHold = 0;
    fHeldThrottle = 0.0f;
}

void CFire::Drive(float revRate, float throttle, bool upshift) {
    if (upshift) {
        // A held throttle of zero makes an upshift at full throttle look like a lift-off, so it
        // can trigger the fire as well.
        fHeldThrottle = 0.0f;
        nHold = 10;
    }
    throttle = HeldThrottle(nHold, fHeldThrottle, throttle, upshift);

    // Read before the push, element 1 is the value from five steps ago.
    float const r5 = fRevRate[1];
    float const t5 = fThrottle[1];
    Push(fRevRate, revRate);
    Push(fThrottle, throttle);

    if (nTimer == 0) {
        if (r5 > 0.7f && t5 > 0.8f && t5 - throttle > 0.5f) {
            // GetFire answers at 26, so the shot comes 12 steps after a lift-off and 9 after a rev
            // drop. New triggers are ignored until the timer is back at 0.
            nTimer = 38;
        } else if (r5 > 0.7f && r5 - revRate > 0.5f) {
            nTimer = 35;
        }
    } else {
        --nTimer;
    }
}

}  // namespace vx
