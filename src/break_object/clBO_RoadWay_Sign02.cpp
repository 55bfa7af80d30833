/*
 * Hands clBO_SignObject the break model's name and the corners and normals of its broken shape.
 */
#include "break_object/clBO_RoadWay_Sign02.h"

namespace {

// The broken shape the object tumbles and rests on once broken.
constexpr float BROKEN_CORNERS[8][3] = {
    {0.899f, -6.5585f, -2.6109f},
    {-0.8608f, -6.5585f, -2.6109f},
    {-0.8608f, -12.5022f, 4.6375f},
    {0.899f, -12.5022f, 4.6375f},
    {0.543f, 11.4083f, -0.0399f},
    {-10.5534f, 12.8216f, -0.0399f},
    {-10.5534f, 7.9463f, 5.2807f},
    {0.543f, 6.5329f, 5.2807f}};
// One unit normal per face, to be changed together with the corners. Corner 5 lies 1.4133 above
// corner 4, which tilts the top normal to x 0.093492.
constexpr float BROKEN_NORMALS[6][3] = {
    {0.0f, 0.141654f, -0.989916f},
    {-0.863783f, -0.389621f, -0.31949f},
    {0.0f, -0.031439f, 0.999506f},
    {0.999697f, 0.018135f, 0.016617f},
    {0.0f, -0.773267f, -0.63408f},
    {0.093492f, 0.73405f, 0.672629f}};

}  // namespace

clBO_RoadWay_Sign02::clBO_RoadWay_Sign02(stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_SignObject(TYPE, info, csv, BREAK_MODEL_INDEX, "bo_roadway_sign2_break", BROKEN_CORNERS, BROKEN_NORMALS) {}
