#pragma once

// An element of a mesh list: 4 floats.
struct clVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
