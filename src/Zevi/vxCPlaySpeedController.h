#pragma once

namespace vx {

// The dip in a replayed car's play speed after it has been rear-ended: a hit pulse drops the rate,
// which then climbs back to 1 along a half cosine.
class CPlaySpeedController {
public:
    static constexpr float HIT_FLOOR = 0.86f;  // lowest rate a hit pulse leaves

    float fMinRate = HIT_FLOOR;  // configured; the pulse keeps its own floor
    float fPeriod = 7.5f;        // s, recovery time
    float fHitRate = 1.0f;       // rate at the last hit pulse
    float fRate = 1.0f;          // current play-speed rate
    float fElapsed = 7.5f;       // s since the last hit pulse

    void Init();
    void Reset();
    void Config(float minRate, float period);
    // One race step: the rate for this step, then the step's time added.
    void Drive();
    // ratio: the speed kept by the hit (1 = none lost).
    void InputHitPulse(float ratio);
};

}  // namespace vx
