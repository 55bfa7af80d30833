/*
 * Copies matrices and vectors element by element between the engine's types and the renderer's,
 * and prints a renderer matrix. The engine matrix has four rows of three values, so the fourth
 * column exists on one side only.
 */
#include "Zevi/vxConv.h"

#include "Wraps/vxCSE.h"

namespace vx {

geo::CMatrix ConvMat(clMatrix44f const& source) {
    geo::CMatrix out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The source's fourth column is dropped, so a projective matrix does not survive a
            // round trip.
            out.m[r][c] = source[r * 4 + c];
        }
    }
    return out;
}

// Fills the fourth column with 0, 0, 0, 1, which makes the result an affine transform.
void ConvMat(clMatrix44f* out, geo::CMatrix const& source) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            (*out)[r * 4 + c] = source.m[r][c];
        }
        (*out)[r * 4 + 3] = r == 3 ? 1.0f : 0.0f;
    }
}

clMatrix44f ConvMat(geo::CMatrix const& source) {
    clMatrix44f out = clMatrix44f::Identity();
    ConvMat(&out, source);
    return out;
}

void ConvVec(clVector3f* out, geo::CVector3 const& source) {
    *out = clVector3f(source.x, source.y, source.z);
}

clVector3f ConvVec(geo::CVector3 const& source) {
    return clVector3f(source.x, source.y, source.z);
}

geo::CVector3 ConvVec(clVector3f const& source) {
    return geo::CVector3(source.x, source.y, source.z);
}

void StoreVec(float out[3], geo::CVector3 const& source) {
    out[0] = source.x;
    out[1] = source.y;
    out[2] = source.z;
}

void PrintCLMat(clMatrix44f const& m) {
    for (int c = 0; c < 3; ++c) {
        // Prints the transpose: each line shows one column, with the translation at its right end.
        MesPrint("| %8.2f, %8.2f, %8.2f, %8.2f |\n", m[c], m[4 + c], m[8 + c], m[12 + c]);
    }
    MesPrint("( %8.2f, %8.2f, %8.2f, %8.2f )\n", m[3], m[7], m[11], m[15]);
}

}  // namespace vx
