#pragma once

// A texture-coordinate offset or 2-D point of the renderer: two single-precision floats.
struct clVector2f {
    float x = 0.0f;
    float y = 0.0f;

    constexpr clVector2f() = default;
    constexpr clVector2f(float x_, float y_) : x(x_), y(y_) {}
};
