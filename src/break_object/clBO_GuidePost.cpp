/*
 * Gives each hit the same sound and blow, after limiting the resting faces for a slow one alone.
 */
#include "break_object/clBO_GuidePost.h"

clBO_GuidePost::clBO_GuidePost(stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_WholeObject(TYPE, info, csv, LANDING_SOUND) {}

void clBO_GuidePost::HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    if (!IsFastHit() && (flags & FLAG_SLOW_HIT) != 0) faceCount = 4.0f;
    PlaySound(HIT_SOUND);
    SetBlowPower(carMatrix, hitVelocity);
}
