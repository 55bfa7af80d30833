#pragma once

#include "seq/util/menu/dress_up/GetPartsData.h"

#include <array>
#include <cstdint>

// One camera of the award display: eye X, Y, Z, target X, Y, Z, then the height added to the
// eye's Y.
using stDressUpCamera = std::array<float, 7>;

// What the award screen hands its car display: the compiled-in defaults below, overwritten by the
// screen from its sheets. Angles in radians.
struct stDressUpCarParam {
    float turn_speed = 0.0f;  // radians per update of the centre car, vinyl and aero awards only
    std::array<float, GET_PARTS_TYPE_COUNT> kind_angle{-0.0872665f, -0.2268928f, -0.2268928f,
                                                       -0.2268928f, -0.2268928f, -0.0872665f};
    // The heading the cars turn to, by part kind.
    std::array<float, GET_PARTS_TYPE_COUNT> display_yaw{1.1344640f, 0.4363323f, 0.4363323f,
                                                        0.4363323f, 0.4363323f, 2.7052603f};
    float setting_b = 0.98f;
    std::int32_t setting_a = 8;
    // The drive-off of the kept car.
    float spin_step = -0.03f;
    float spin_step_growth = -0.008f;
    float spin_step_limit = -0.3f;
    float launch_speed = 0.5f;  // display units per update
    float launch_acceleration = -0.425f;
    stDressUpCamera camera_left{-20.295309f, -20.490925f, -148.346603f, 13.181245f, -20.490925f, -2.129572f, 0.0f};
    stDressUpCamera camera_center = camera_left;
    stDressUpCamera camera_right = camera_left;
    stDressUpCamera camera_award = camera_left;  // where the centre camera closes in after the decision
};
static_assert(sizeof(stDressUpCarParam) == 48 * 4, "48 words of 32 bits");

// The compiled-in defaults.
inline stDressUpCarParam const drsup_car_param{};

// The word that names a part kind in the sheets ("Wheel", "Vinyl", ...); "Wheel" for a kind
// outside 0..5.
char const* DressUpKindWord(enGetPartsType kind);
