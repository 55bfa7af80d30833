#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

#include <array>
#include <functional>

// One car's drop shadow: where the car stands, how the shadow is drawn and the heights its
// ground-following polygon had in the last drawn frame. The polygon is a 4 x 4 grid of vertices
// (row r, column c, vertex 4 r + c) over a 36 x 50 rectangle under the car, pushed away from the
// light on the side facing from it and laid on the ground vertex by vertex.
class clShadow {
public:
    static constexpr int GRID = 4;
    static constexpr int VERTICES = GRID * GRID;
    // Farthest a vertex is pushed away from the light, in display units per unit of the light's
    // horizontal share.
    static constexpr float PUSH = 15.0f;
    // A vertex this far or farther above the ground under it is over an edge, not on that ground.
    static constexpr float GROUND_REACH = 65.0f;
    // Laid this much above the ground so that it does not fight the road's depth.
    static constexpr float GROUND_LIFT = 0.5f;
    static constexpr int FILL_PASSES = 100;

    // The ground under a point: true with the height of the surface found, false when there is
    // none (a nearest-face guess counts as none).
    using GroundQuery = std::function<bool(clVector3f const& point, float* height)>;

    struct stVertex {
        clVector3f position;
        float u = 0.0f;
        float v = 0.0f;
    };
    using Grid = std::array<stVertex, VERTICES>;

    // The grid before the car's matrix, scaled by polyScale.
    Grid LocalGrid() const;
    // The grid of this frame: placed by matrix, pushed away from light, laid on ground and
    // filled in from neighbours where the ground is missing. Keeps the heights for the next frame.
    Grid FollowGround(clVector3f const& light, GroundQuery const& ground);

    clMatrix44f matrix = clMatrix44f::Identity();
    bool drawFlag = true;
    bool polygonDraw = true;
    bool stencilDraw = false;
    int stencilSlot = -1;
    float polyScale[2] = {1.0f, 1.0f};
    std::array<float, VERTICES> heights{};
};
