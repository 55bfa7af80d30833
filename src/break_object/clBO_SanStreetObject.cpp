/*
 * Prepares a fast hit by tripling the roll limits before SetBlowPower launches the object; the
 * flight and the drawing come from clBO_WholeObject.
 */
#include "break_object/clBO_SanStreetObject.h"

clBO_SanStreetObject::clBO_SanStreetObject(int objectType, stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_WholeObject(objectType, info, csv, LANDING_SOUND) {}

void clBO_SanStreetObject::HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    if (IsFastHit()) {
        rollMin *= 3.0f;
        rollMax *= 3.0f;
    }
    PlaySound(IsFastHit() ? HIT_SOUND_HIGH : HIT_SOUND_LOW);
    SetBlowPower(carMatrix, hitVelocity);
}
