#pragma once

// A 3-D point of the sprite layer: x to the right and y downward in projection pixels, z as given.
struct clPoint3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr clPoint3f() = default;
    constexpr clPoint3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};
