/*
 * Hands clBO_SignObject the break model's name and the corners and normals of its broken shape.
 */
#include "break_object/clBO_RoadWay_Sign01.h"

namespace {

// The broken shape the object tumbles and rests on once broken.
constexpr float BROKEN_CORNERS[8][3] = {
    {1.3923f, -0.0225f, -4.8392f},
    {-1.333f, -0.0225f, -4.8392f},
    {-1.333f, -10.4909f, 4.2179f},
    {1.3923f, -10.4909f, 4.2179f},
    {6.7219f, 17.0151f, 9.0233f},
    {-6.9343f, 17.0151f, 9.0233f},
    {-6.9343f, 11.1481f, 13.5099f},
    {6.7219f, 11.1481f, 13.5099f}};
// Unit normals in the order -z, -x, +z, +x, bottom, top. They depend on the corners: the first is
// perpendicular to the edge from corner 0 to 4.
constexpr float BROKEN_NORMALS[6][3] = {
    {0.0f, 0.631126f, -0.77568f},
    {-0.96807f, -0.164018f, -0.189575f},
    {0.0f, -0.39457f, 0.918866f},
    {0.967904f, -0.152665f, -0.199636f},
    {0.0f, -0.65429f, -0.756243f},
    {0.0f, 0.607456f, 0.794353f}};

}  // namespace

clBO_RoadWay_Sign01::clBO_RoadWay_Sign01(stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_SignObject(TYPE, info, csv, BREAK_MODEL_INDEX, "bo_roadway_sign1_break", BROKEN_CORNERS, BROKEN_NORMALS) {}
