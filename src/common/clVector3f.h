#pragma once

// A point or direction of the renderer: three single-precision floats.
struct clVector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr clVector3f() = default;
    constexpr clVector3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};
