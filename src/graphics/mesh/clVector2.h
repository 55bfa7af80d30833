#pragma once

// An element of a mesh list: 2 floats.
struct clVector2 {
    float x = 0.0f;
    float y = 0.0f;
};
