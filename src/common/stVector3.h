#pragma once

// A point or direction of the collision code: three floats x, y, z (world units, y up).
struct stVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
