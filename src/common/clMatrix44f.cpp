/*
 * Builds, inverts and multiplies 4x4 matrices held as 16 consecutive floats. Two readings of those
 * floats live side by side: the operator* products take four neighbouring elements as a row, while
 * MultiplyMatrix and TransformColumnMajor step through them by four. A matrix handed to the other
 * family acts as its transpose, so a caller must keep to one reading from building to applying.
 * Identity and inverse suit both, since transposing an inverse's input only transposes its result.
 */
#include "common/clMatrix44f.h"

#include <cmath>

namespace {

constexpr float kSingularDeterminant = 1e-5f;

}  // namespace

clMatrix44f clMatrix44f::Identity() {
    clMatrix44f out;
    out.m[0] = out.m[5] = out.m[10] = out.m[15] = 1.0f;
    return out;
}

clMatrix44f clMatrix44f::inverse() const {
    float const* a = m.data();
    clMatrix44f out;
    float* c = out.m.data();

    // Each element of c is a signed 3x3 determinant of a, stored already transposed (the cofactor
    // of a[1] goes to c[4]), so only the division by the determinant remains.
    c[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    c[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    c[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    c[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    c[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    c[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    c[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    c[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    c[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    c[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    c[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    c[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    c[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    c[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    c[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    c[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Expanding along a[0] to a[3] reuses four cofactors, so this must come before the loop scales
    // them.
    float const determinant = a[0] * c[0] + a[1] * c[4] + a[2] * c[8] + a[3] * c[12];
    // A uniform scale of 0.1 with a[15] = 1 has determinant 0.001 and inverts; a scale of 0.01 has
    // 1e-6 and yields zeros.
    float const scale = std::fabs(determinant) < kSingularDeterminant ? 0.0f : 1.0f / determinant;
    for (float& value : out.m) {
        value *= scale;
    }
    return out;
}

// With the identity plus m[3] = 5, the point (1, 2, 3) becomes (6, 2, 3). Elements 12 to 15 are
// not read, so a translation held there has no effect.
clVector3f operator*(clMatrix44f const& mat, clVector3f const& v) {
    float const* a = mat.data();
    return clVector3f(a[0] * v.x + a[1] * v.y + a[2] * v.z + a[3],
                      a[4] * v.x + a[5] * v.y + a[6] * v.z + a[7],
                      a[8] * v.x + a[9] * v.y + a[10] * v.z + a[11]);
}

clVector4f operator*(clMatrix44f const& mat, clVector4f const& v) {
    float const* a = mat.data();
    return clVector4f(a[0] * v.x + a[1] * v.y + a[2] * v.z + a[3] * v.w,
                      a[4] * v.x + a[5] * v.y + a[6] * v.z + a[7] * v.w,
                      a[8] * v.x + a[9] * v.y + a[10] * v.z + a[11] * v.w,
                      a[12] * v.x + a[13] * v.y + a[14] * v.z + a[15] * v.w);
}

// b acts on the vertex first: with a scaling by 2 and b moving x by 5, out[12] is 2 * 5 = 10;
// swapped, it is 5.
clMatrix44f MultiplyMatrix(clMatrix44f const& a, clMatrix44f const& b) {
    clMatrix44f out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + r] * b[c * 4 + k];
            }
            out[c * 4 + r] = sum;
        }
    }
    return out;
}

// With the identity plus a[12] = 5, x gains 5 * w: a point with w = 1 moves, a direction with w =
// 0 does not.
clVector4f TransformColumnMajor(clMatrix44f const& a, clVector4f const& v) {
    return clVector4f(a[0] * v.x + a[4] * v.y + a[8] * v.z + a[12] * v.w,
                      a[1] * v.x + a[5] * v.y + a[9] * v.z + a[13] * v.w,
                      a[2] * v.x + a[6] * v.y + a[10] * v.z + a[14] * v.w,
                      a[3] * v.x + a[7] * v.y + a[11] * v.z + a[15] * v.w);
}
