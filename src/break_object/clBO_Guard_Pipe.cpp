/*
 * Sets the roll limit and resting faces before the blow; a hit neither fast nor flagged slow keeps
 * the values already there.
 */
#include "break_object/clBO_Guard_Pipe.h"

clBO_Guard_Pipe::clBO_Guard_Pipe(stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_WholeObject(TYPE, info, csv, LANDING_SOUND) {}

void clBO_Guard_Pipe::HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    if (IsFastHit()) {
        rollMax = 3.5f;
    } else if ((flags & FLAG_SLOW_HIT) != 0) {
        faceCount = 5.0f;
        rollMax = 1.01f;
    }
    PlaySound(HIT_SOUND);
    SetBlowPower(carMatrix, hitVelocity);
}
