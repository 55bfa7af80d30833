#pragma once

#include "common/clVector3f.h"

// A node transform in the order of the model and motion files: scale, rotation (radians) and
// translation, each x, y, z. Component k (0 to 8) is that order's k-th value.
struct MDLTransform {
    clVector3f scale{1.0f, 1.0f, 1.0f};
    clVector3f rotation;
    clVector3f translation;

    static constexpr int COMPONENTS = 9;

    float& component(int k) {
        clVector3f& v = k < 3 ? scale : (k < 6 ? rotation : translation);
        int const axis = k % 3;
        return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
    }
};
