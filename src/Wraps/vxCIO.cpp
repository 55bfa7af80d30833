/*
 * Turns one step of game input into the engine's fields. Drive filters the gear through a lock but
 * copies the pedals raw; MakeLoseness applies the dead zones in place, so a second call on the
 * same values would shift them again.
 */
#include "Wraps/vxCIO.h"

#include "Geo/vxShape.h"
#include "game/clGameInput.h"

namespace vx {

void CIOBase::MakeLoseness() {
    fAccel = UnivWedge(fAccel, 0.2f, 1.0f, 0.0f, 1.0f);
    fBrake = UnivWedge(fBrake, 0.26f, 1.0f, 0.0f, 1.0f);
}

void CIO::Reset() {
    static_cast<CIOBase&>(*this) = CIOBase();
    nLastGear = 4;
    for (int32_t& held : nGearTimeAry) held = LONG_HOLD;
    nGearTime = 0;
    bGearLock = 0;
    bGearLockDisp = 0;
    nPrevGear = 0;
}

void CIO::Drive(clGameInput const& input) {
    int32_t gear = input.m_gear_index + 1;
    if (gear > 0) {
        nLastGear = gear;
    } else {
        // Without a gear request the last real one stands in, so a pause between gears does not
        // count as a change.
        gear = nLastGear;
    }
    if (gear != nPrevGear) {
        for (int i = 0; i + 1 < GEAR_HISTORY; ++i) nGearTimeAry[i] = nGearTimeAry[i + 1];
        nGearTimeAry[GEAR_HISTORY - 1] = nGearTime;
        nGearTime = 0;
    }
    nGearTime += 1;
    if (bGearLock != 0) {
        if (nGearTime > UNLOCK_STEPS) {
            bGearLock = 0;
            // Without this refill the short holds still in the history would lock the gear again
            // on the next step.
            for (int32_t& held : nGearTimeAry) held = LONG_HOLD;
            nGear = gear;
        } else {
            nGear = 0;
        }
    } else {
        int64_t recent = 0;
        // The newest hold, in the last slot, is left out until the next change shifts it down.
        // Holds of 10, 10, 10 and 10 sum to 40 and lock.
        for (int i = 0; i + 1 < GEAR_HISTORY; ++i) recent += nGearTimeAry[i];
        if (recent < BURST_STEPS) {
            bGearLock = 1;
            nGear = 0;
        } else {
            nGear = gear;
        }
    }
    nPrevGear = gear;
    bGearLockDisp = bGearLock;
    fSteer = -input.m_steer;
    fAccel = input.m_accel;
    fBrake = input.m_brake;
    bNitroSw = input.m_nitro_button;
    bViewChange = input.m_view_change;
}

}  // namespace vx
