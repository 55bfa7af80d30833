/*
 * Reacts to a hit at one of two levels: a fast one spills debris and swaps in the broken box, a
 * slow one changes only the sound. Both end in the same launch.
 */
#include "break_object/clBO_Dust_Box02.h"

#include "draw/clDrawObject.h"

namespace {

// The broken shape the object tumbles and rests on once broken.
constexpr float BROKEN_CORNERS[8][3] = {
    {4.0f, -7.5088f, -4.0f},
    {-4.0f, -7.5088f, -4.0f},
    {-4.0f, -7.5088f, 11.1649f},
    {4.0f, -7.5088f, 4.3774f},
    {4.0f, 7.5088f, -4.0f},
    {-4.0f, 7.5088f, -4.0f},
    {-4.0f, 7.5088f, 11.1649f},
    {4.0f, 7.5088f, 4.3774f}};
// Face 2 is cut at an angle: corners 2 to 3 run (8, -6.7875) in x and z, giving (0.6470, 0.7625).
constexpr float BROKEN_NORMALS[6][3] = {
    {0.0f, 0.0f, -1.0f},
    {-1.0f, 0.0f, 0.0f},
    {0.646957f, 0.0f, 0.762527f},
    {1.0f, 0.0f, 0.0f},
    {0.0f, -1.0f, 0.0f},
    {0.0f, 1.0f, 0.0f}};

}  // namespace

clBO_Dust_Box02::clBO_Dust_Box02(stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_BrokenModelObject(TYPE, info, csv, BREAK_MODEL_INDEX, LANDING_SOUND, "bo_dust_box02_break") {}

void clBO_Dust_Box02::HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    if (IsFastHit()) {
        RequestDebris(DEBRIS_RUBBISH, carMatrix, hitVelocity);
        flags |= FLAG_BROKEN_MODEL;
        SetBox(BROKEN_CORNERS, BROKEN_NORMALS);
    }
    // Chosen by the same test as the shape, so sound and model agree.
    PlaySound(IsFastHit() ? HIT_SOUND_FAST : HIT_SOUND_SLOW);
    SetBlowPower(carMatrix, hitVelocity);
}
