#pragma once

#include "common/clVector3f.h"

#include <cstdint>

// The models the object warm-up loads and draws, one after the other: every effect, menu, car-part,
// wheel and stage model the game shows, with the motion it plays where it has one, and the camera
// distances and orbits each is drawn from.
namespace nsBoot::nsObj {

struct stObj {
    char const* model;
    char const* motion;  // null for a model without a motion
    int interval;        // frames the motion advances per displayed frame
};

constexpr int OBJS_COUNT = 219;
constexpr int LENGTH_COUNT = 5;
constexpr int ORBITS = 3;
constexpr int ORBIT_VIEWS = 5;  // 72 degrees apart
constexpr int VIEWS_PER_OBJECT = LENGTH_COUNT * ORBITS * ORBIT_VIEWS;
constexpr int TOTAL_VIEWS = OBJS_COUNT * VIEWS_PER_OBJECT;
constexpr std::uint32_t VIEW_MATERIAL_MASK = 0xFFFFE3FFu;  // all but bits 10, 11 and 12

extern stObj const OBJS_LIST[OBJS_COUNT];
extern float const CAMERA_LENGTH[LENGTH_COUNT];

// The eye of view k (0-4) of orbit 0-2 at distance L, looking at the origin: orbit 0 round the
// vertical axis 3 units up, orbit 1 in the y-z plane, orbit 2 in the x-y plane.
clVector3f ViewEye(int orbit, int k, float length);

}  // namespace nsBoot::nsObj
