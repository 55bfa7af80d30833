#pragma once

#include "common/clVector3f.h"
#include "common/clVector4f.h"

#include <array>

// A 4x4 single-precision matrix in OpenGL's column-major order: the element of row r and column c
// is m[c * 4 + r], so a transform's translation lies in elements 12, 13 and 14.
class clMatrix44f {
public:
    std::array<float, 16> m{};

    constexpr clMatrix44f() = default;

    static clMatrix44f Identity();
    static clMatrix44f Zero() { return clMatrix44f(); }

    float& operator[](int i) { return m[static_cast<std::size_t>(i)]; }
    float operator[](int i) const { return m[static_cast<std::size_t>(i)]; }
    float const* data() const { return m.data(); }
    float* data() { return m.data(); }

    // The adjugate inverse; a matrix whose determinant is below 1e-5 in size gives the zero matrix.
    clMatrix44f inverse() const;

    bool operator==(clMatrix44f const& other) const { return m == other.m; }
};

// Products that read the memory elements 4i..4i+3 as row i (memory order, not the column-major
// reading of the builders). The three-component form adds element 4i+3 as the translation and
// does not divide.
clVector3f operator*(clMatrix44f const& mat, clVector3f const& v);
clVector4f operator*(clMatrix44f const& mat, clVector4f const& v);

// The column-major product a x b, as OpenGL composes matrices.
clMatrix44f MultiplyMatrix(clMatrix44f const& a, clMatrix44f const& b);

// a x v in the column-major reading: the product OpenGL applies to a vertex.
clVector4f TransformColumnMajor(clMatrix44f const& a, clVector4f const& v);
