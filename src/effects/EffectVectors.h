#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "graphics/clMatrixStack.h"

#include <cmath>

// Small vector helpers of the particle managers and car effects: world Y is up, matrices are used
// with row vectors (row r in elements 4r..4r+2, translation in 12..14).
namespace nsEffectVectors {

inline clVector3f Minus(clVector3f const& a, clVector3f const& b) { return clVector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline clVector3f Plus(clVector3f const& a, clVector3f const& b) { return clVector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline clVector3f Times(clVector3f const& a, float s) { return clVector3f(a.x * s, a.y * s, a.z * s); }
inline float Dot(clVector3f const& a, clVector3f const& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length(clVector3f const& v) { return std::sqrt(Dot(v, v)); }
inline clVector3f Cross(clVector3f const& a, clVector3f const& b) {
    return clVector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Unchanged when the length is 0.
inline clVector3f Normalised(clVector3f const& v) {
    float const length = Length(v);
    if (length == 0.0f) return v;
    return clVector3f(v.x / length, v.y / length, v.z / length);
}
inline clVector3f Row(clMatrix44f const& m, int r) { return clVector3f(m[r * 4], m[r * 4 + 1], m[r * 4 + 2]); }
inline void SetRow(clMatrix44f& m, int r, clVector3f const& v) {
    m[r * 4] = v.x;
    m[r * 4 + 1] = v.y;
    m[r * 4 + 2] = v.z;
}
// The direction p turned by the matrix's rotation rows.
inline clVector3f Rotate(clVector3f const& p, clMatrix44f const& m) {
    return Plus(Plus(Times(Row(m, 0), p.x), Times(Row(m, 1), p.y)), Times(Row(m, 2), p.z));
}
inline clVector3f TransformPoint(clVector3f const& p, clMatrix44f const& m) {
    return Plus(Rotate(p, m), Row(m, 3));
}

inline clMatrix44f RowsMatrix(clVector3f const& r0, clVector3f const& r1, clVector3f const& r2, clVector3f const& t) {
    clMatrix44f m;
    clVector3f const rows[4] = {r0, r1, r2, t};
    for (int r = 0; r < 4; ++r) {
        m[r * 4] = rows[r].x;
        m[r * 4 + 1] = rows[r].y;
        m[r * 4 + 2] = rows[r].z;
    }
    m[15] = 1.0f;
    return m;
}

// a then b for row vectors: a point goes through a first.
inline clMatrix44f RowProduct(clMatrix44f const& a, clMatrix44f const& b) {
    clMatrix44f out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
    return out;
}

// The camera taken from the matrix stack's view: the inverse's rows are the camera's axes, its
// translation the camera's position, the third axis (normalised) points backwards out of the view.
struct stCamera {
    clVector3f axis[3];
    clVector3f position;
    clVector3f axisZ;
};

inline stCamera CameraFromView() {
    clMatrixStack const* const stack = clMatrixStack::getInstance();
    clMatrix44f const view = stack != nullptr ? stack->GetMatrix(MATRIX_VIEW) : clMatrix44f::Identity();
    clMatrix44f const inverse = view.inverse();
    stCamera camera;
    for (int r = 0; r < 3; ++r) camera.axis[r] = Row(inverse, r);
    camera.position = Row(inverse, 3);
    camera.axisZ = Normalised(camera.axis[2]);
    return camera;
}

}  // namespace nsEffectVectors
