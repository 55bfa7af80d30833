/*
 * Checks the geometry types against small cases that can be worked out by hand: matrices, Euler
 * angles, planes, 2-D lines and the conversion to renderer types. Points are multiplied as rows,
 * so rows 0 to 2 of a matrix show where the x, y and z axes go and row 3 holds the translation.
 * Angles are in units of 65536 to the turn, which makes 16384 a quarter turn.
 */
#include "Geo/geoCEuler.h"
#include "Geo/geoCMatrix.h"
#include "Zevi/vxCLine2D.h"
#include "Zevi/vxCPlain.h"
#include "Zevi/vxConv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using geo::CAngle;
using geo::CEuler;
using geo::CMatrix;
using geo::CVector3;

// Compares the first three columns only; the fourth is not looked at. A tolerance of 0 demands
// equal values.
void ExpectRow(CMatrix const& m, int r, CVector3 const& v, float tolerance = 1e-5f) {
    EXPECT_NEAR(m.m[r][0], v.x, tolerance) << "row " << r;
    EXPECT_NEAR(m.m[r][1], v.y, tolerance) << "row " << r;
    EXPECT_NEAR(m.m[r][2], v.z, tolerance) << "row " << r;
}

TEST(CMatrix, RotationsAboutOneAxisAreRightHanded) {
    CMatrix m;
    m.Set(CAngle(16384), 1, CVector3(1, 2, 3));  // 90 degrees about y
    ExpectRow(m, 0, {0, 0, -1});
    ExpectRow(m, 2, {1, 0, 0});
    ExpectRow(m, 3, {1, 2, 3});
    // (1,0,0) turns to (0,0,-1), and adding (1,2,3) gives (1,2,2).
    CVector3 const p = m.GetMul(CVector3(1, 0, 0));  // x turns to -z, then moves
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, 2.0f, 1e-5f);
    m.Set(CAngle(16384), 2, CVector3());
    ExpectRow(m, 0, {0, 1, 0});
    ExpectRow(m, 1, {-1, 0, 0});
}

TEST(CMatrix, ProductAppliesTheArgumentFirst) {
    CMatrix a, b;
    a.Set(CAngle(16384), 1, CVector3(10, 0, 0));
    b.Set(CAngle(0), 1, CVector3(0, 0, 5));
    // b moves the point to (1,2,8), then a turns it to (8,2,-1) and shifts it to (18,2,-1). In the
    // opposite order the result would be (13,2,4), so the test does tell the two apart.
    CVector3 const direct = a.GetMul(b.GetMul(CVector3(1, 2, 3)));
    CVector3 const composed = a.GetMul(b).GetMul(CVector3(1, 2, 3));
    EXPECT_NEAR(direct.x, composed.x, 1e-4f);
    EXPECT_NEAR(direct.y, composed.y, 1e-4f);
    EXPECT_NEAR(direct.z, composed.z, 1e-4f);
}

TEST(CEuler, IdentityGivesZeroAnglesInEveryOrder) {
    for (int order = 0; order < 6; ++order) {
        CEuler e;
        e.Set(CMatrix(), static_cast<CEuler::Eorder>(order));
        EXPECT_EQ(e.a[0].Units(), 0);
        EXPECT_EQ(e.a[1].Units(), 0);
        EXPECT_EQ(e.a[2].Units(), 0);
    }
}

TEST(CEuler, AnglesSurviveAMatrixRoundTripAwayFromGimbalLock) {
    for (int order = 0; order < 6; ++order) {
        CEuler e;
        e.order = static_cast<CEuler::Eorder>(order);
        // The angles are about 16, -27 and 38 degrees, well short of the 90 degrees at which an
        // order loses an axis. The allowed difference of one unit is about 0.0055 degrees.
        e.a[0] = CAngle(3000);
        e.a[1] = CAngle(-5000);
        e.a[2] = CAngle(7000);
        CMatrix m;
        m.Set(e, CVector3());
        CEuler back;
        back.Set(m, e.order);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(back.a[i].Units(), e.a[i].Units(), 1) << "order " << order << " axis " << i;
        }
    }
}

TEST(CEuler, PitchOfNinetyDegreesTakesTheGimbalBranch) {
    CMatrix m;
    m.Set(CAngle(16384), 0, CVector3());  // 90 degrees about x
    CEuler e;
    e.Set(m, CEuler::ZXY);
    // At 90 degrees of pitch the other two axes line up and only their combined turn is
    // determined, so one of them can be fixed at 0.
    EXPECT_EQ(e.a[2].Units(), 0);
}

TEST(CMatrix, AxisAngleTransposeOrthogonizeAndLookAt) {
    CMatrix m;
    // The axis has length 3, yet the result must equal the plain y rotation, so its length must
    // not matter. The zero axis further down must leave row 0 unrotated.
    m.Set(CVector3(0, 3, 0), CAngle(16384), CVector3(1, 1, 1));
    CMatrix y;
    y.Set(CAngle(16384), 1, CVector3(1, 1, 1));
    for (int r = 0; r < 4; ++r) ExpectRow(m, r, y.Row(r));
    m.Set(CVector3(), CAngle(16384), CVector3());
    ExpectRow(m, 0, {1, 0, 0});
    CMatrix t = y;
    t.Transpose();
    // Transposing a rotation inverts it, so x now goes to +z instead of -z. The translation is
    // expected to be cleared, not inverted.
    ExpectRow(t, 0, {0, 0, 1});
    ExpectRow(t, 3, {0, 0, 0});
    CMatrix skew;
    // Row 1 keeps its default and is rebuilt from the other two: z cross x gives (-0.5k, 2k, 0),
    // with k about 0.485. The translation set in row 3 is dropped.
    skew.SetRow(0, {2, 0.5f, 0});
    skew.SetRow(2, {0, 0, 3});
    skew.SetRow(3, {4, 4, 4});
    skew.Orthogonize();
    // z keeps its direction, x keeps its bearing in the plane across z.
    float const k = 1.0f / std::sqrt(4.25f);
    ExpectRow(skew, 0, {2 * k, 0.5f * k, 0});
    ExpectRow(skew, 1, {-0.5f * k, 2 * k, 0});
    ExpectRow(skew, 2, {0, 0, 1});
    ExpectRow(skew, 3, {0, 0, 0});
    CMatrix look;
    look.LookAt(CVector3(0, 0, 10), CVector3(), CVector3(0, 1, 0));
    ExpectRow(look, 2, {0, 0, 1});  // the camera looks along its -z
    ExpectRow(look, 0, {1, 0, 0});
    ExpectRow(look, 3, {0, 0, 10});
}

TEST(CPlain, FlatGroundGivesTheIdentityAtItsPoint) {
    vx::CPlain plane;
    // The normal has length 2, while row 1 is expected to have length 1.
    plane.vNormal = CVector3(0, 2, 0);
    plane.vPoint = CVector3(5, 6, 7);
    CMatrix const m = plane.GetMatrix();
    ExpectRow(m, 0, {1, 0, 0});
    ExpectRow(m, 1, {0, 1, 0});
    ExpectRow(m, 2, {0, 0, 1});
    ExpectRow(m, 3, {5, 6, 7});
}

TEST(CLine2D, IntersectionDistanceAndProjection) {
    vx::CLine2D line;
    line.vDir = geo::CVector2(1, 0);     // along z
    line.vPoint = geo::CVector2(0, 2);   // at x = 2
    // The components are given as z, then x. The first argument is a direction and the second a
    // point: going along x from z = 5, x = 0 meets the line at x = 2, a distance of 2.
    geo::CVector2 const hit = line.GetIntersection(geo::CVector2(0, 1), geo::CVector2(5, 0));
    EXPECT_NEAR(hit.z, 5.0f, 1e-5f);
    EXPECT_NEAR(hit.x, 2.0f, 1e-5f);
    EXPECT_NEAR(line.GetIntersectLength(geo::CVector2(0, 1), geo::CVector2(5, 0)), 2.0f, 1e-5f);
    // (3,4) splits into 3 along the line and 4 along the given direction, and the part along the
    // line is returned.
    geo::CVector2 const part = line.GetVectorProjection(geo::CVector2(0, 1), geo::CVector2(3, 4));
    EXPECT_NEAR(part.z, 3.0f, 1e-5f);
    EXPECT_NEAR(part.x, 0.0f, 1e-5f);
}

TEST(Conversions, CopyRowsWithoutScaling) {
    CMatrix m;
    m.Set(CAngle(4000), 2, CVector3(100, 200, 300));
    clMatrix44f const renderer = vx::ConvMat(m);
    // Elements are stored row by row, so the index is 4 * row + column: 12 to 14 hold the
    // translation, and 3 is the last column of row 0.
    EXPECT_EQ(renderer[12], 100.0f);
    EXPECT_EQ(renderer[14], 300.0f);
    EXPECT_EQ(renderer[3], 0.0f);
    EXPECT_EQ(renderer[15], 1.0f);
    EXPECT_EQ(renderer[1], m.m[0][1]);
    CMatrix const back = vx::ConvMat(renderer);
    // The values are copied, not computed, so the round trip has to match exactly.
    for (int r = 0; r < 4; ++r) ExpectRow(back, r, m.Row(r), 0.0f);
    clVector3f const v = vx::ConvVec(CVector3(1, 2, 3));
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_EQ(vx::ConvVec(v).y, 2.0f);
    // Nothing is expected of the output; the call only has to run through.
    vx::PrintCLMat(renderer);
}

}  // namespace
