#pragma once

// A 2-D point or texture coordinate: two single-precision floats.
struct clPoint2f {
    float x = 0.0f;
    float y = 0.0f;

    constexpr clPoint2f() = default;
    constexpr clPoint2f(float x_, float y_) : x(x_), y(y_) {}
};
