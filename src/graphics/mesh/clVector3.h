#pragma once

// An element of a mesh list: 3 floats.
struct clVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
