/*
 * Reacts to a hit by spilling debris, choosing the shape to tumble with, playing a sound and
 * launching the body. The speed flags must already be set when HitMoment is called.
 */
#include "break_object/clBO_Dust_Box01.h"

#include "draw/clDrawObject.h"

namespace {

// The broken shape the object tumbles and rests on once broken.
constexpr float BROKEN_CORNERS[8][3] = {
    {4.2766f, -6.565f, -4.9467f},
    {-4.3363f, -6.565f, -4.9467f},
    {-4.3363f, -6.565f, 4.9268f},
    {4.2766f, -6.565f, 4.9268f},
    {4.9066f, 6.565f, -4.9467f},
    {-5.1654f, 6.565f, -4.9467f},
    {-5.1654f, 6.565f, 5.7622f},
    {4.9066f, 6.565f, 5.7622f}};
// Faces 1 to 3 lean outwards towards the top. On face 2, z grows 0.8354 over a height of 13.13,
// hence the y part of -0.0635.
constexpr float BROKEN_NORMALS[6][3] = {
    {0.0f, 0.0f, -1.0f},
    {-0.998012f, -0.06302f, 0.0f},
    {0.0f, -0.063496f, 0.997982f},
    {0.998851f, -0.047926f, 0.0f},
    {0.0f, -1.0f, 0.0f},
    {0.0f, 1.0f, 0.0f}};

}  // namespace

clBO_Dust_Box01::clBO_Dust_Box01(stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_BrokenModelObject(TYPE, info, csv, BREAK_MODEL_INDEX, LANDING_SOUND, "bo_dust_box1_break") {}

void clBO_Dust_Box01::HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    RequestDebris(DEBRIS_RUBBISH, carMatrix, hitVelocity);
    if (IsFastHit()) {
        flags |= FLAG_BROKEN_MODEL;
        SetBox(BROKEN_CORNERS, BROKEN_NORMALS);
    } else if ((flags & FLAG_SLOW_HIT) != 0) {
        // Leaves out the last two faces, bottom and top, when the bin comes to rest.
        faceCount = 4.0f;
    }
    PlaySound(HIT_SOUND);
    SetBlowPower(carMatrix, hitVelocity);
}
