/*
 * Holds the angle wrapping, not-a-number tests and vector and matrix steps of the 3-D sound code.
 * The functions keep no state. Those that write through out also return it, so calls can be
 * nested.
 */
#include "zvSound2/common/zvSound2Math.h"

#include <cmath>
#include <cstdint>

// For -450 the whole turns are -1, the rest is -90, and one added turn gives 270.
float _zvSound2GetAngle360(float a) {
    // The whole turns are counted as an integer, truncated toward zero.
    float const q = std::trunc(a / 360.0f);
    float b = a - 360.0f * q;
    if (b < 0.0f) {
        b += 360.0f;
    }
    // A tiny negative rest plus 360 can round to exactly 360, which must become 0 to keep the
    // result below 360.
    return b >= 360.0f ? b - 360.0f : b;
}

// The result lies above -180 and up to 180: 270 becomes -90, and 180 stays.
float _zvSound2GetAngle180(float a) {
    float const x = _zvSound2GetAngle360(a);
    return x > 180.0f ? x - 360.0f : x;
}

int32_t _zvSound2IsNaN(float x) { return std::isnan(x) ? 1 : 0; }
// A null vector answers 0, the same as one with three valid numbers.
int32_t _zvSound2Vector3IsNaN(zvVECTOR3 const* v) {
    return v && (std::isnan(v->x) || std::isnan(v->y) || std::isnan(v->z)) ? 1 : 0;
}
int32_t _zvSound2Vector4IsNaN(zvVECTOR4 const* v) {
    return v && (std::isnan(v->x) || std::isnan(v->y) || std::isnan(v->z) || std::isnan(v->w)) ? 1 : 0;
}
float _zvSound2Sqrtf(float x) { return std::sqrt(x); }
float _zvSound2Atan(float t) { return std::atan(t); }
float _zvSound2Acos(float x) { return std::acos(x); }
float _zvSound2Cos(float x) { return std::cos(x); }
float _zvSound2Sin(float x) { return std::sin(x); }

zvVECTOR3* _zvSound2Vector3Sub(zvVECTOR3* out, zvVECTOR3 const* a, zvVECTOR3 const* b) {
    *out = zvVECTOR3{a->x - b->x, a->y - b->y, a->z - b->z};
    return out;
}

zvVECTOR3* _zvSound2Vector3Cross(zvVECTOR3* out, zvVECTOR3 const* a, zvVECTOR3 const* b) {
    *out = zvVECTOR3{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    return out;
}

float _zvSound2Vector3Dot(zvVECTOR3 const* a, zvVECTOR3 const* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }
float _zvSound2Vector3Length(zvVECTOR3 const* v) { return std::sqrt(_zvSound2Vector3Dot(v, v)); }

zvVECTOR3* _zvSound2Vector3Normalize(zvVECTOR3* out, zvVECTOR3 const* v) {
    float const length = _zvSound2Vector3Length(v);
    *out = zvVECTOR3{v->x / length, v->y / length, v->z / length};
    return out;
}

// The z axis points from the target back to the eye, so the view looks along -z. With the eye at
// (0, 0, 10), the target at the origin and y up, the origin maps to (0, 0, -10). An up vector
// parallel to the view direction gives a zero cross product, and the matrix is then not a number.
zvMATRIX _zvSound2ViewLookAt(zvVECTOR3 const* eye, zvVECTOR3 const* at, zvVECTOR3 const* up) {
    zvVECTOR3 u, z, x, y, back;
    _zvSound2Vector3Normalize(&u, up);
    _zvSound2Vector3Normalize(&z, _zvSound2Vector3Sub(&back, eye, at));
    zvVECTOR3 side;
    _zvSound2Vector3Normalize(&x, _zvSound2Vector3Cross(&side, &u, &z));
    _zvSound2Vector3Cross(&y, &z, &x);
    zvMATRIX m;
    m.v[0] = zvVECTOR4{x.x, y.x, z.x, 0.0f};
    m.v[1] = zvVECTOR4{x.y, y.y, z.y, 0.0f};
    m.v[2] = zvVECTOR4{x.z, y.z, z.z, 0.0f};
    m.v[3] = zvVECTOR4{-_zvSound2Vector3Dot(&x, eye), -_zvSound2Vector3Dot(&y, eye), -_zvSound2Vector3Dot(&z, eye), 1.0f};
    return m;
}

// The vector counts as a point with w = 1, so row 3, the translation, is added in full.
zvVECTOR4* _zvSound2Vector3Transform(zvVECTOR4* out, zvVECTOR3 const* v, zvMATRIX const* m) {
    float r[4];
    for (int j = 0; j < 4; ++j) {
        r[j] = v->x * m->m[0][j] + v->y * m->m[1][j] + v->z * m->m[2][j] + m->m[3][j];
    }
    *out = zvVECTOR4{r[0], r[1], r[2], r[3]};
    return out;
}
