#pragma once

#include "common/clMatrix44f.h"

// The head lights of one traffic car: the matrices of its two head-light nodes, whether each
// node is lit, and whether the car's lights are drawn at all.
struct clOtherCarLightDraw {
    clMatrix44f headlightMatrix[2] = {clMatrix44f::Identity(), clMatrix44f::Identity()};
    bool headlightOn[2] = {false, false};
    bool draw = true;
};
