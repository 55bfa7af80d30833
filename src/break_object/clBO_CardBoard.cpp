/*
 * Reacts to a hit by swapping to the broken box on a fast one, then playing a sound and launching
 * the body. A slow hit keeps the intact shape and leaves faceCount alone.
 */
#include "break_object/clBO_CardBoard.h"

#include "draw/clDrawObject.h"

namespace {

// The broken shape the object tumbles and rests on once broken.
constexpr float BROKEN_CORNERS[8][3] = {
    {5.0409f, -2.8463f, -3.7589f},
    {-4.7014f, -2.8463f, -3.7589f},
    {-4.7014f, -2.8463f, 4.184f},
    {5.0409f, -2.8463f, 4.184f},
    {4.7014f, 2.8803f, -3.7589f},
    {-4.6355f, 2.4386f, -3.7589f},
    {-4.6355f, 2.4386f, 4.184f},
    {4.7014f, 2.8803f, 4.184f}};
// The top slopes, so its normal tilts: corners 5 to 4 rise 0.4417 over 9.3369, giving (-0.0473,
// 0.9989).
constexpr float BROKEN_NORMALS[6][3] = {
    {0.0f, 0.0f, -1.0f},
    {-0.999922f, 0.012468f, 0.0f},
    {0.0f, 0.0f, 1.0f},
    {0.998247f, 0.05918f, 0.0f},
    {0.0f, -1.0f, 0.0f},
    {-0.047254f, 0.998883f, 0.0f}};

}  // namespace

clBO_CardBoard::clBO_CardBoard(stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_BrokenModelObject(TYPE, info, csv, BREAK_MODEL_INDEX, LANDING_SOUND, "bo_cardboard_break") {}

void clBO_CardBoard::HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    if (IsFastHit()) {
        flags |= FLAG_BROKEN_MODEL;
        SetBox(BROKEN_CORNERS, BROKEN_NORMALS);
    }
    // Shared by both speeds, as is the launch that follows.
    PlaySound(HIT_SOUND);
    SetBlowPower(carMatrix, hitVelocity);
}
