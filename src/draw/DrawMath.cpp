/*
 * Builds, multiplies and inverts 4x4 matrices, converts angles to quaternions and gathers the
 * screen bounds of projected points. Matrices are column-major, so elements 12 to 14 hold the
 * translation. RotationQuaternion and PoseMatrix belong together: the first stores the conjugate
 * rotation and the second expects it, so the pair gives the same rotation as TransformMatrix.
 * Changing the sign convention in one alone would turn poses the wrong way.
 */
#include "draw/DrawMath.h"

#include <algorithm>
#include <cmath>

namespace nsDrawMath {

// Each scale factor multiplies a whole column, so scaling acts before rotation. With r.z at 90
// degrees and s.x = 2 the first column is (0, 2, 0): a point at x = 1 lands at y = 2. Elements 3,
// 7 and 11 are not assigned, so the result relies on a new clMatrix44f holding 0 there.
clMatrix44f TransformMatrix(clVector3f const& s, clVector3f const& r, clVector3f const& t) {
    float const cx = std::cos(r.x);
    float const sx = std::sin(r.x);
    float const cy = std::cos(r.y);
    float const sy = std::sin(r.y);
    float const cz = std::cos(r.z);
    float const sz = std::sin(r.z);
    clMatrix44f m;
    m[0] = cy * cz * s.x;
    m[1] = cy * sz * s.x;
    m[2] = -sy * s.x;
    m[4] = (sx * sy * cz - cx * sz) * s.y;
    m[5] = (sx * sy * sz + cx * cz) * s.y;
    m[6] = cy * sx * s.y;
    m[8] = (cx * sy * cz + sx * sz) * s.z;
    m[9] = (cx * sy * sz - sx * cz) * s.z;
    m[10] = cy * cx * s.z;
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    m[15] = 1.0f;
    return m;
}

namespace {

// The determinant of the 3x3 minor of m without row skipRow and column skipColumn (row r and
// column c of a column-major matrix is element c * 4 + r).
float Minor(clMatrix44f const& m, int skipRow, int skipColumn) {
    // Leaving out row 0 and column 0 collects elements 5, 6, 7, 9, 10, 11, 13, 14 and 15, in that
    // order.
    float e[9];
    int k = 0;
    for (int c = 0; c < 4; ++c) {
        if (c == skipColumn) {
            continue;
        }
        for (int r = 0; r < 4; ++r) {
            if (r != skipRow) {
                e[k++] = m[c * 4 + r];
            }
        }
    }
    // e holds the minor column by column.
    return e[0] * (e[4] * e[8] - e[7] * e[5]) - e[3] * (e[1] * e[8] - e[7] * e[2]) +
           e[6] * (e[1] * e[5] - e[4] * e[2]);
}

// The sign alternates like a chessboard: row 0, column 1 has an odd sum and is negated.
float Cofactor(clMatrix44f const& m, int row, int column) {
    float const minor = Minor(m, row, column);
    return ((row + column) % 2 == 0) ? minor : -minor;
}

}  // namespace

// Expands along row 0, whose elements are m[0], m[4], m[8] and m[12]. A diagonal of 2, 3, 4, 1
// gives 2 * 12 = 24.
float Determinant(clMatrix44f const& m) {
    float d = 0.0f;
    for (int c = 0; c < 4; ++c) {
        d += m[c * 4] * Cofactor(m, 0, c);
    }
    return d;
}

// out is written only after the last read of m, so both may be the same matrix.
bool InvertMatrix(clMatrix44f const& m, clMatrix44f& out) {
    float const d = Determinant(m);
    // Only an exact zero or a non-finite determinant stops here. A tiny one passes, and the check
    // after the division catches quotients that overflow.
    if (d == 0.0f || !std::isfinite(d)) {
        out = clMatrix44f::Identity();
        return false;
    }
    clMatrix44f inverse;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The inverse is the transposed cofactor matrix over the determinant.
            inverse[c * 4 + r] = Cofactor(m, c, r) / d;
        }
    }
    for (float const value : inverse.m) {
        if (!std::isfinite(value)) {
            out = clMatrix44f::Identity();
            return false;
        }
    }
    out = inverse;
    return true;
}

// A turn of 90 degrees about z gives w = 0.707 and z = -0.707; the minus sign marks the conjugate.
stQuaternion RotationQuaternion(clVector3f const& rotation) {
    float const a = -rotation.x * 0.5f;
    float const b = -rotation.y * 0.5f;
    float const c = -rotation.z * 0.5f;
    float const ca = std::cos(a);
    float const sa = std::sin(a);
    float const cb = std::cos(b);
    float const sb = std::sin(b);
    float const cc = std::cos(c);
    float const sc = std::sin(c);
    stQuaternion q;
    q.w = ca * cb * cc - sa * sb * sc;
    q.x = sc * ca * sb + cc * cb * sa;
    q.y = ca * sb * cc - cb * sa * sc;
    q.z = ca * cb * sc + cc * sa * sb;
    return q;
}

// The signs of the w terms are opposite to the usual quaternion matrix, which undoes the
// conjugate. For w = 0.707 and z = -0.707, m[0] is 0 and m[1] is 1, a turn of +90 degrees about z.
clMatrix44f PoseMatrix(stQuaternion const& q, clVector3f const& s, clVector3f const& t) {
    float const w = q.w;
    float const x = q.x;
    float const y = q.y;
    float const z = q.z;
    clMatrix44f m;
    m[0] = (1.0f - 2.0f * y * y - 2.0f * z * z) * s.x;
    m[1] = (2.0f * x * y - 2.0f * w * z) * s.x;
    m[2] = (2.0f * y * w + 2.0f * x * z) * s.x;
    m[4] = (2.0f * w * z + 2.0f * x * y) * s.y;
    m[5] = (1.0f - 2.0f * x * x - 2.0f * z * z) * s.y;
    m[6] = (2.0f * y * z - 2.0f * x * w) * s.y;
    m[8] = (2.0f * x * z - 2.0f * y * w) * s.z;
    m[9] = (2.0f * x * w + 2.0f * y * z) * s.z;
    m[10] = (1.0f - 2.0f * x * x - 2.0f * y * y) * s.z;
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    m[15] = 1.0f;
    return m;
}

clMatrix44f AffineProduct(clMatrix44f const& a, clMatrix44f const& b) {
    clMatrix44f p = MultiplyMatrix(a, b);
    // These are the last row's elements; fixing them stops stray values there from passing into
    // later products.
    p[3] = p[7] = p[11] = 0.0f;
    p[15] = 1.0f;
    return p;
}

clVector3f TransformPoint(clMatrix44f const& m, clVector3f const& p) {
    return clVector3f(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                      m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// Plain assignment is enough, since addPoint clamps its points to these same edges.
void stScreenArea::addWhole() {
    left = bottom = -1.0f;
    right = top = 1.0f;
}

void stScreenArea::add(stScreenArea const& other) {
    if (other.isEmpty()) {
        return;
    }
    left = std::min(left, other.left);
    bottom = std::min(bottom, other.bottom);
    right = std::max(right, other.right);
    top = std::max(top, other.top);
}

// The projections of a triangle's corners, all in front of the eye, hold the projection of the
// whole triangle (and of what clipping leaves of it): their bounds are the triangle's.
void stScreenArea::addPoint(clMatrix44f const& clip, clVector3f const& p) {
    float const x = clip[0] * p.x + clip[4] * p.y + clip[8] * p.z + clip[12];
    float const y = clip[1] * p.x + clip[5] * p.y + clip[9] * p.z + clip[13];
    float const w = clip[3] * p.x + clip[7] * p.y + clip[11] * p.z + clip[15];
    // Written as a negated test so that a NaN w also takes this branch; it also keeps the division
    // below away from zero.
    if (!(w > 1e-6f)) {
        addWhole();
        return;
    }
    float const nx = std::clamp(x / w, -1.0f, 1.0f);
    float const ny = std::clamp(y / w, -1.0f, 1.0f);
    // An empty area has left 1 and right -1, so the first point sets both limits: nx = 0.25 makes
    // both 0.25.
    left = std::min(left, nx);
    right = std::max(right, nx);
    bottom = std::min(bottom, ny);
    top = std::max(top, ny);
}

// The translation column is left out. Axis scales of 2, 3 and 1 give 9, and callers must compare
// against squared values.
float LargestAxisScaleSquared(clMatrix44f const& m) {
    float best = 0.0f;
    for (int c = 0; c < 3; ++c) {
        float const x = m[c * 4];
        float const y = m[c * 4 + 1];
        float const z = m[c * 4 + 2];
        best = std::max(best, x * x + y * y + z * z);
    }
    return best;
}

}  // namespace nsDrawMath
