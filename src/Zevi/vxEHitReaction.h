#pragma once

#include <cstdint>

namespace vx {

// How the player car takes a car-to-car contact: 1 drops the forward share of a push along the
// course (the single-player race), 0 takes it whole.
enum EHitReaction : int32_t {
    EHitReaction_Normal = 0,
    EHitReaction_Single = 1,
};

// How the player car takes a wall: 1 keeps its speed while it is also pressed against a car.
enum EWallReaction : int32_t {
    EWallReaction_Normal = 0,
    EWallReaction_Single = 1,
};

}  // namespace vx
