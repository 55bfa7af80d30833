/*
 * Builds view and projection matrices, carries points between object and window space with them,
 * and parses numbers from text. The matrices are laid out for column vectors, with the translation
 * in elements 12 to 14, which is the layout TransformColumnMajor is given in ProjectPosition.
 * Functions that can fail return 0 for failure and 1 for success.
 */
#include "common/MathUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

clVector3f Cross(clVector3f const& a, clVector3f const& b) {
    return clVector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(clVector3f const& a, clVector3f const& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A zero vector comes back unchanged, which avoids a division by zero when the eye and the target
// coincide.
clVector3f NormalisedUnlessZero(clVector3f const& v) {
    float const length = std::sqrt(Dot(v, v));
    if (length == 0.0f) {
        return v;
    }
    return clVector3f(v.x / length, v.y / length, v.z / length);
}

}  // namespace

// The side, up and backward axes fill the rows, so the camera looks along negative z. From (0, 0,
// 5) towards the origin with y up, s is (1, 0, 0), u is (0, 1, 0) and m[14] is -5, which puts the
// origin 5 units ahead. The up vector must not be parallel to the view direction, or s and u
// become zero.
void CreateLookAtMatrix(clMatrix44f* out, float eyeX, float eyeY, float eyeZ, float targetX,
                        float targetY, float targetZ, float upX, float upY, float upZ) {
    clVector3f const eye(eyeX, eyeY, eyeZ);
    clVector3f const f =
        NormalisedUnlessZero(clVector3f(targetX - eyeX, targetY - eyeY, targetZ - eyeZ));
    clVector3f const s = NormalisedUnlessZero(Cross(f, clVector3f(upX, upY, upZ)));
    clVector3f const u = Cross(s, f);

    clMatrix44f& m = *out;
    m = clMatrix44f();
    m[0] = s.x;
    m[4] = s.y;
    m[8] = s.z;
    m[1] = u.x;
    m[5] = u.y;
    m[9] = u.z;
    m[2] = -f.x;
    m[6] = -f.y;
    m[10] = -f.z;
    m[12] = -Dot(s, eye);
    m[13] = -Dot(u, eye);
    m[14] = Dot(f, eye);
    m[15] = 1.0f;
}

void CreatePerspectiveMatrix(clMatrix44f* out, float fovYDegrees, float aspect, float zNear,
                             float zFar) {
    float const halfAngle = static_cast<float>(0.5f * fovYDegrees * (M_PI / 180.0));
    float const s = std::sin(halfAngle);
    float const c = std::cos(halfAngle);
    float const depth = zFar - zNear;
    // A degenerate view returns before the first write, so the caller's matrix keeps its old
    // contents.
    if (depth == 0.0f || s == 0.0f || aspect == 0.0f) {
        return;
    }
    float const cotangent = c / s;
    float const inverseDepth = 1.0f / depth;
    clMatrix44f& m = *out;
    m = clMatrix44f();
    m[0] = cotangent / aspect;
    m[5] = cotangent;
    // With m[11] at -1, clip w is the distance ahead of the eye. For near 1 and far 3, m[10] is -2
    // and m[14] is -3, so z = -1 maps to -1 and z = -3 to 3 / 3 = 1.
    m[10] = -(zNear + zFar) * inverseDepth;
    m[11] = -1.0f;
    m[14] = -2.0f * zNear * zFar * inverseDepth;
    m[15] = 0.0f;
}

void CreateOrthoMatrix(clMatrix44f* out, float left, float right, float bottom, float top,
                       float zNear, float zFar) {
    // Opposite bounds must differ, because their spans are divisors. With left 0 and right 640,
    // m[0] is 2 / 640 and m[12] is -1, so x = 640 lands on 1.
    float const rx = 1.0f / (right - left);
    float const ry = 1.0f / (top - bottom);
    float const rz = 1.0f / (zFar - zNear);
    clMatrix44f& m = *out;
    m = clMatrix44f();
    m[0] = 2.0f * rx;
    m[5] = 2.0f * ry;
    m[10] = -2.0f * rz;
    m[12] = -(left + right) * rx;
    m[13] = -(bottom + top) * ry;
    m[14] = -(zNear + zFar) * rz;
    m[15] = 1.0f;
}

void CreateOrtho2DMatrix(clMatrix44f* out, float left, float right, float bottom, float top) {
    float const rx = 1.0f / (right - left);
    float const ry = 1.0f / (top - bottom);
    clMatrix44f& m = *out;
    m = clMatrix44f();
    m[0] = 2.0f * rx;
    m[5] = 2.0f * ry;
    // Elements 10 and 14 are what CreateOrthoMatrix yields for near -1 and far 1.
    m[10] = -1.0f;
    m[12] = -(left + right) * rx;
    m[13] = -(bottom + top) * ry;
    m[14] = -0.0f;
    m[15] = 1.0f;
}

int ProjectPosition(float objX, float objY, float objZ, clMatrix44f const& modelView,
                    clMatrix44f const& projection, int const* viewport, float* winX, float* winY,
                    float* winZ) {
    clVector4f const eye = TransformColumnMajor(modelView, clVector4f(objX, objY, objZ, 1.0f));
    clVector4f const clip = TransformColumnMajor(projection, eye);
    // The division by w needs a nonzero value; on failure the outputs stay unwritten. The viewport
    // holds x, y, width and height: with x 0 and width 640, a clip x / w of 0.5 gives 0.75 * 640 =
    // 480.
    if (clip.w == 0.0f) {
        return 0;
    }
    float const q = 1.0f / clip.w;
    if (winX != nullptr) {
        *winX = static_cast<float>(viewport[0]) +
                (clip.x * q * 0.5f + 0.5f) * static_cast<float>(viewport[2]);
    }
    if (winY != nullptr) {
        *winY = static_cast<float>(viewport[1]) +
                (clip.y * q * 0.5f + 0.5f) * static_cast<float>(viewport[3]);
    }
    if (winZ != nullptr) {
        *winZ = clip.z * q * 0.5f + 0.5f;
    }
    return 1;
}

int UnProjectPosition(float winX, float winY, float winZ, clMatrix44f const& modelView,
                      clMatrix44f const& projection, int const* viewport, float* objX,
                      float* objY, float* objZ) {
    // The product applies modelView first, as ProjectPosition does, so its single inverse leads
    // straight back to object space. The viewport's width and height must not be 0.
    clMatrix44f const inverse = MultiplyMatrix(projection, modelView).inverse();
    clVector4f const p(
        (winX - static_cast<float>(viewport[0])) / static_cast<float>(viewport[2]) * 2.0f - 1.0f,
        (winY - static_cast<float>(viewport[1])) / static_cast<float>(viewport[3]) * 2.0f - 1.0f,
        winZ * 2.0f - 1.0f, 1.0f);
    clVector4f const o = TransformColumnMajor(inverse, p);
    if (o.w == 0.0f) {
        return 0;
    }
    float const q = 1.0f / o.w;
    if (objX != nullptr) {
        *objX = o.x * q;
    }
    if (objY != nullptr) {
        *objY = o.y * q;
    }
    if (objZ != nullptr) {
        *objZ = o.z * q;
    }
    return 1;
}

int strToFloat(float* out, char const* text, int len) {
    if (out == nullptr) {
        return 0;
    }
    *out = 0.0f;
    if (len <= 0) {
        return 1;  // An empty cell reads as 0; tables rely on that.
    }
    if (text == nullptr) {
        return 0;
    }
    // At most one plus sign is skipped after the blanks, because from_chars does not accept a
    // leading plus.
    char const* first = text;
    char const* const last = text + len;
    while (first != last && (*first == ' ' || *first == '\t')) {
        ++first;
    }
    if (first != last && *first == '+') {
        ++first;
    }
    // from_chars reads the same whatever the process locale says the decimal point is.
    float value = 0.0f;
    auto const result = std::from_chars(first, last, value, std::chars_format::general);
    // Text without a number, an out-of-range value, inf and nan all fail here with the output
    // still 0. Characters after the number are ignored, so "1.5m" reads as 1.5.
    if (result.ec != std::errc() || !std::isfinite(value) ||
        std::find_if(first, result.ptr, [](char c) { return c >= '0' && c <= '9'; }) == result.ptr) {
        return 0;
    }
    *out = value;
    return 1;
}

// Drops the status, so unreadable text and an empty cell both give 0; callers that must tell them
// apart need the other overload.
float strToFloat(char const* text, int len) {
    float value = 0.0f;
    strToFloat(&value, text, len);
    return value;
}

// Gives 1 for n below 2. Unsigned arithmetic makes overflow wrap instead of being undefined: 12! =
// 479001600 is the last exact result, and 13 gives 1932053504.
int GetFactorial(int n) {
    std::uint32_t result = 1;
    for (int i = 2; i <= n; ++i) {
        result *= static_cast<std::uint32_t>(i);
    }
    return static_cast<int>(result);
}
