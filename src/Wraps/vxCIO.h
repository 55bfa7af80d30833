#pragma once

#include <cstdint>

class clGameInput;

namespace vx {

// The engine's input of one step, read by the player car.
struct CIOBase {
    float fSteer = 0.0f;        // -1..1, the game's steering negated
    float fAccel = 0.0f;        // 0..1 after the dead zone
    float fBrake = 0.0f;        // 0..1 after the dead zone
    int32_t nGear = 0;          // manual gear request: 1 first gear, 0 neutral (also while locked)
    float fForcedBrake = 0.0f;  // replaces the pedal when positive; set by the auto-pilot
    bool bBrakeSw = false;      // brake pressed beyond 0.6
    bool bHold = false;         // the race rules want the car brought to rest
    bool bNitroSw = false;
    bool bViewChange = false;

    // Pedal dead zones: below 0.2 (accelerator) or 0.26 (brake) counts as 0, the rest stretched.
    void MakeLoseness();
};

// Maps the game's race input into CIOBase once per step, locking the gear request against rapid
// bursts of shifting.
class CIO : public CIOBase {
public:
    static constexpr int GEAR_HISTORY = 5;
    static constexpr int32_t LONG_HOLD = 10000;         // steps: a request held "for ever"
    static constexpr int32_t BURST_STEPS = 60;          // four quick requests within this lock
    static constexpr int32_t UNLOCK_STEPS = 50;         // a request held longer unlocks

    int32_t nLastGear = 4;
    int32_t nGearTimeAry[GEAR_HISTORY] = {LONG_HOLD, LONG_HOLD, LONG_HOLD, LONG_HOLD, LONG_HOLD};
    int32_t nGearTime = 0;       // steps the current request has been held
    int32_t bGearLock = 0;
    int32_t bGearLockDisp = 0;
    int32_t nPrevGear = 0;

    void Reset();
    void Drive(clGameInput const& input);
};

}  // namespace vx
