#pragma once

// A homogeneous point or a plane of the renderer: four single-precision floats.
struct clVector4f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr clVector4f() = default;
    constexpr clVector4f(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};
