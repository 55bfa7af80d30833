/*
 * Switches to the broken model and box on any hit, unlike the kinds that do so only on a fast one.
 * HitMoment and the ShownModel override must stay in step, or the drawn model and the tumbling box
 * would differ.
 */
#include "break_object/clBO_Fence01.h"

#include "draw/clDrawObject.h"

namespace {

// The broken shape the object tumbles and rests on once broken.
constexpr float BROKEN_CORNERS[8][3] = {
    {9.9877f, -5.6325f, -1.5316f},
    {-9.9877f, -5.6325f, -1.5316f},
    {-9.9877f, -5.6325f, 1.5316f},
    {9.9877f, -5.6325f, 1.5316f},
    {9.9877f, 5.6325f, -0.7302f},
    {-9.9877f, 5.6325f, -0.7302f},
    {-9.9877f, 5.6325f, 0.7302f},
    {9.9877f, 5.6325f, 0.7302f}};
constexpr float BROKEN_NORMALS[6][3] = {
    {0.0f, 0.070961f, -0.997479f},
    {-1.0f, 0.0f, 0.0f},
    {0.0f, 0.070961f, 0.997479f},
    {1.0f, 0.0f, 0.0f},
    {0.0f, -1.0f, 0.0f},
    {0.0f, 1.0f, 0.0f}};

}  // namespace

clBO_Fence01::clBO_Fence01(stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_BrokenModelObject(TYPE, info, csv, BREAK_MODEL_INDEX, LANDING_SOUND, "bo_fence01_break") {}

void clBO_Fence01::HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    flags |= FLAG_BROKEN_MODEL;
    SetBox(BROKEN_CORNERS, BROKEN_NORMALS);
    // A slow hit narrows the roll range to 1.0 to 1.1 and drops the bottom and top faces from the
    // resting test.
    if (!IsFastHit() && (flags & FLAG_SLOW_HIT) != 0) {
        faceCount = 4.0f;
        rollMin = 1.0f;
        rollMax = 1.1f;
    }
    PlaySound(HIT_SOUND);
    SetBlowPower(carMatrix, hitVelocity);
}

// The base would show the intact model after a slow hit.
clDrawObject* clBO_Fence01::ShownModel() const {
    return IsHit() ? breakModel() : model();
}
