/*
 * Reacts to a hit by choosing the collision shape, playing one sound and launching the body. The
 * fast or slow state must be set before HitMoment runs, since it only reads it.
 */
#include "break_object/clBO_Bicycle.h"

#include "draw/clDrawObject.h"

namespace {

// The broken shape the object tumbles and rests on once broken.
constexpr float BROKEN_CORNERS[8][3] = {
    {0.7996f, -6.0127f, -7.4953f},
    {-5.5214f, -6.0127f, -7.4953f},
    {-5.5214f, -6.0127f, 7.4953f},
    {5.137f, -6.0127f, 7.4953f},
    {0.7996f, 6.0127f, -7.4953f},
    {-5.5214f, 6.0127f, -7.4953f},
    {-5.5214f, 6.0127f, 7.4953f},
    {5.137f, 6.0127f, 7.4953f}};
// One normal per side face, then bottom and top. Face 3 follows the slanted edge from corner 0 to
// 3: (4.3374, 14.9906) in x and z gives (0.9606, -0.2779).
constexpr float BROKEN_NORMALS[6][3] = {
    {0.0f, 0.0f, -1.0f},
    {-1.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.0f},
    {0.960598f, 0.0f, -0.277941f},
    {0.0f, -1.0f, 0.0f},
    {0.0f, 1.0f, 0.0f}};

}  // namespace

clBO_Bicycle::clBO_Bicycle(stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_BrokenModelObject(TYPE, info, csv, BREAK_MODEL_INDEX, LANDING_SOUND, "bo_bicycle_break") {}

void clBO_Bicycle::HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    // ShownModel tests the same condition, so the broken box goes with the broken model.
    if (IsFastHit()) {
        flags |= FLAG_BROKEN_MODEL;
        SetBox(BROKEN_CORNERS, BROKEN_NORMALS);
    } else if ((flags & FLAG_SLOW_HIT) != 0) {
        faceCount = 4.0f;  // only the sides count when it comes to rest
    }
    PlaySound(HIT_SOUND);
    SetBlowPower(carMatrix, hitVelocity);
}
