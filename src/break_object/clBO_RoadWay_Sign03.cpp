/*
 * Hands clBO_SignObject the break model's name and the corners and normals of its broken shape.
 */
#include "break_object/clBO_RoadWay_Sign03.h"

namespace {

// The broken shape the object tumbles and rests on once broken.
constexpr float BROKEN_CORNERS[8][3] = {
    {2.7639f, -0.194f, -4.7972f},
    {-4.8529f, -0.194f, -4.7972f},
    {-4.8529f, -9.8172f, 3.9419f},
    {2.7639f, -9.8172f, 3.9419f},
    {6.4228f, 16.1033f, 8.3077f},
    {-6.8006f, 16.1033f, 8.3077f},
    {-6.8006f, 10.6313f, 13.9264f},
    {6.4228f, 10.6313f, 13.9264f}};
// One unit normal per face, bottom and top last. The bottom falls 9.6232 while z grows 8.7391 from
// corner 1 to 2, hence its normal (0, -0.672283, -0.740295).
constexpr float BROKEN_NORMALS[6][3] = {
    {0.0f, 0.626648f, -0.779302f},
    {-0.995585f, -0.063105f, -0.069489f},
    {0.0f, -0.438765f, 0.898602f},
    {0.985974f, -0.119566f, -0.116444f},
    {0.0f, -0.672283f, -0.740295f},
    {0.0f, 0.716397f, 0.697693f}};

}  // namespace

clBO_RoadWay_Sign03::clBO_RoadWay_Sign03(stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_SignObject(TYPE, info, csv, BREAK_MODEL_INDEX, "bo_roadway_sign3_break", BROKEN_CORNERS, BROKEN_NORMALS) {}
