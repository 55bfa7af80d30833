/*
 * Checks the matrix, projection, number-parsing and factorial helpers against values worked out by
 * hand. Matrices are stored column by column, and FromRows lets a test write them row by row. The
 * builders are compared with the formulas of their OpenGL counterparts, and the projection tests
 * then feed built matrices through ProjectPosition and UnProjectPosition. Failure cases preset
 * their outputs to a marker value, so that an unwanted write, or a missing one, shows.
 */
#include "common/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

clMatrix44f FromRows(std::initializer_list<float> rowMajor) {
    // Tests write matrices as they are read on paper; storage is column-major.
    clMatrix44f m;
    int i = 0;
    for (float v : rowMajor) {
        // Entry i of the list is row i / 4, column i % 4. The fourth value (i = 3), the x
        // translation, thus goes to m[12].
        m[(i % 4) * 4 + i / 4] = v;
        ++i;
    }
    return m;
}

void ExpectMatrixNear(clMatrix44f const& expected, clMatrix44f const& actual, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "element " << i;
    }
}

}  // namespace

TEST(Matrix44f, InverseOfIdentityIsIdentity) {
    EXPECT_EQ(clMatrix44f::Identity(), clMatrix44f::Identity().inverse());
}

TEST(Matrix44f, InverseUndoesATransform) {
    clMatrix44f const m = FromRows({2, 0, 0, 3,  //
                                    0, 4, 0, -1,  //
                                    0, 0, 0.5f, 7,  //
                                    0, 0, 0, 1});
    ExpectMatrixNear(clMatrix44f::Identity(), MultiplyMatrix(m, m.inverse()), 1e-6f);
}

TEST(Matrix44f, NearSingularMatrixInvertsToZero) {
    clMatrix44f m = clMatrix44f::Identity();
    m[0] = 1e-6f;  // determinant 1e-6, below the 1e-5 threshold
    EXPECT_EQ(clMatrix44f::Zero(), m.inverse());
    EXPECT_EQ(1e-6f, m[0]) << "inverse must not change the matrix";
}

// The products take four consecutive elements per component, not the columns in which the builders
// store. With m[i] = i, x is 0*1 + 1*2 + 2*3 + 3 = 11, where the three-component vector counts as
// having w = 1.
TEST(Matrix44f, VectorProductsReadMemoryRows) {
    clMatrix44f m;
    for (int i = 0; i < 16; ++i) {
        m[i] = static_cast<float>(i);
    }
    clVector3f const v3 = m * clVector3f(1, 2, 3);
    EXPECT_FLOAT_EQ(0 + 2 + 6 + 3, v3.x);
    EXPECT_FLOAT_EQ(4 + 10 + 18 + 7, v3.y);
    EXPECT_FLOAT_EQ(8 + 18 + 30 + 11, v3.z);
    clVector4f const v4 = m * clVector4f(1, 2, 3, 4);
    EXPECT_FLOAT_EQ(12 + 26 + 42 + 60, v4.w);
}

TEST(MatrixBuilders, LookAtFromOriginAlongNegativeZIsIdentity) {
    clMatrix44f m;
    CreateLookAtMatrix(&m, 0, 0, 0, 0, 0, -1, 0, 1, 0);
    ExpectMatrixNear(clMatrix44f::Identity(), m, 1e-7f);
}

TEST(MatrixBuilders, LookAtTranslatesByTheEye) {
    clMatrix44f m;
    CreateLookAtMatrix(&m, 0, 0, 5, 0, 0, 0, 0, 1, 0);
    clMatrix44f expected = clMatrix44f::Identity();
    // The view matrix moves the world opposite to the eye: an eye at z = 5 gives a translation of
    // -5.
    expected[14] = -5.0f;
    ExpectMatrixNear(expected, m, 1e-6f);
}

TEST(MatrixBuilders, PerspectiveMatchesGluPerspective) {
    clMatrix44f m;
    // With f = cot(fov / 2) = 1, m[0] is f / aspect = 0.5. For near 1 and far 3, m[10] is (3 + 1)
    // / (1 - 3) = -2 and m[14] is 2 * 3 * 1 / (1 - 3) = -3.
    CreatePerspectiveMatrix(&m, 90.0f, 2.0f, 1.0f, 3.0f);
    // cot(45 degrees) = 1
    EXPECT_NEAR(0.5f, m[0], 1e-6f);
    EXPECT_NEAR(1.0f, m[5], 1e-6f);
    EXPECT_NEAR(-2.0f, m[10], 1e-6f);
    EXPECT_EQ(-1.0f, m[11]);
    EXPECT_NEAR(-3.0f, m[14], 1e-6f);
    EXPECT_EQ(0.0f, m[15]);
}

TEST(MatrixBuilders, DegeneratePerspectiveLeavesOutputUntouched) {
    struct Case {
        float fov, aspect, zNear, zFar;
    };
    // An aspect of 0, equal near and far planes, and an angle of 0 would each lead to a division
    // by zero.
    for (Case const c : {Case{60, 0, 1, 100}, Case{60, 1.5f, 10, 10}, Case{0, 1.5f, 1, 100}}) {
        clMatrix44f m;
        m.m.fill(42.0f);
        CreatePerspectiveMatrix(&m, c.fov, c.aspect, c.zNear, c.zFar);
        for (float v : m.m) {
            EXPECT_EQ(42.0f, v);
        }
    }
}

TEST(MatrixBuilders, OrthoMatchesGlOrtho) {
    clMatrix44f m;
    CreateOrthoMatrix(&m, -2, 2, -1, 1, 1, 5);
    // Scales are 2 / 4 = 0.5 for x, 2 / 2 = 1 for y and -2 / 4 = -0.5 for z. The z offset is -(5 +
    // 1) / (5 - 1) = -1.5.
    clMatrix44f const expected = FromRows({0.5f, 0, 0, 0,  //
                                           0, 1, 0, 0,  //
                                           0, 0, -0.5f, -1.5f,  //
                                           0, 0, 0, 1});
    ExpectMatrixNear(expected, m, 1e-7f);
}

TEST(MatrixBuilders, Ortho2DOfTheScreen) {
    clMatrix44f m;
    CreateOrtho2DMatrix(&m, 0, 640, 0, 480);
    // 2 / 640 and 2 / 480 scale the screen to the range -1 to 1, and the offsets of -1 put (0, 0)
    // in the lower left corner.
    EXPECT_FLOAT_EQ(0.003125f, m[0]);
    EXPECT_NEAR(0.0041666f, m[5], 1e-7f);
    EXPECT_EQ(-1.0f, m[12]);
    EXPECT_EQ(-1.0f, m[13]);
    EXPECT_EQ(-1.0f, m[10]);
    EXPECT_EQ(0.0f, m[14]);
    // EXPECT_EQ treats 0 and -0 as equal, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(m[14])) << "element 14 is negative zero";
    EXPECT_EQ(1.0f, m[15]);
}

TEST(Projection, ProjectsThroughAnOrthographicView) {
    clMatrix44f projection;
    CreateOrthoMatrix(&projection, 0, 100, 0, 50, -1, 1);
    int const viewport[4] = {10, 20, 200, 100};
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(1, ProjectPosition(50, 25, 0, clMatrix44f::Identity(), projection, viewport, &x, &y, &z));
    // The point is the middle of the volume, so it maps to the middle of the viewport: 10 + 200 /
    // 2 = 110 and 20 + 100 / 2 = 70. Depth 0 in the range -1 to 1 becomes 0.5.
    EXPECT_NEAR(110.0f, x, 1e-4f);
    EXPECT_NEAR(70.0f, y, 1e-4f);
    EXPECT_NEAR(0.5f, z, 1e-6f);
}

TEST(Projection, ZeroWWritesNothingAndNullOutputsAreSkipped) {
    int const viewport[4] = {0, 0, 640, 480};
    float x = 7, y = 8, z = 9;
    // A zero projection makes w zero, so there is nothing to divide by; the return value is 0 and
    // the outputs keep their presets.
    EXPECT_EQ(0, ProjectPosition(1, 2, 3, clMatrix44f::Identity(), clMatrix44f::Zero(), viewport, &x, &y, &z));
    EXPECT_EQ(7, x);
    EXPECT_EQ(8, y);
    EXPECT_EQ(9, z);
    EXPECT_EQ(1, ProjectPosition(1, 2, 3, clMatrix44f::Identity(), clMatrix44f::Identity(), viewport,
                                 nullptr, nullptr, nullptr));
}

TEST(Projection, UnProjectInvertsProject) {
    clMatrix44f view;
    CreateLookAtMatrix(&view, 3, 4, 10, 0, 0, 0, 0, 1, 0);
    clMatrix44f projection;
    CreatePerspectiveMatrix(&projection, 60, 4.0f / 3.0f, 1, 100);
    int const viewport[4] = {0, 0, 640, 480};
    float wx = 0, wy = 0, wz = 0;
    ASSERT_EQ(1, ProjectPosition(1, -2, 0.5f, view, projection, viewport, &wx, &wy, &wz));
    float ox = 0, oy = 0, oz = 0;
    // Takes the window position and depth from the projection above and must arrive back at (1,
    // -2, 0.5). Both calls need the same view, projection and viewport. The tolerance is wider
    // than elsewhere because the rounding of the inverse adds up.
    ASSERT_EQ(1, UnProjectPosition(wx, wy, wz, view, projection, viewport, &ox, &oy, &oz));
    EXPECT_NEAR(1.0f, ox, 1e-3f);
    EXPECT_NEAR(-2.0f, oy, 1e-3f);
    EXPECT_NEAR(0.5f, oz, 1e-3f);
}

TEST(Projection, UnProjectOfASingularProductFails) {
    int const viewport[4] = {0, 0, 640, 480};
    float x = 5;
    EXPECT_EQ(0, UnProjectPosition(1, 1, 0.5f, clMatrix44f::Identity(), clMatrix44f::Zero(), viewport,
                                   &x, nullptr, nullptr));
    EXPECT_EQ(5, x);
}

TEST(StrToFloat, ParsesTableCells) {
    struct Case {
        char const* text;
        int ok;
        float value;
    };
    // One blank before or after the number is accepted, as are a missing integer or fraction part
    // and an exponent. The words "inf" and "nan" are refused although strtod would take them.
    Case const cases[] = {
        {"12.5", 1, 12.5f}, {"-12.5", 1, -12.5f}, {"-0.5", 1, -0.5f}, {"7", 1, 7.0f},
        {"+3", 1, 3.0f},    {"3.", 1, 3.0f},      {".5", 1, 0.5f},    {"1e5", 1, 100000.0f},
        {" 4.25", 1, 4.25f}, {"2.5 ", 1, 2.5f},   {"abc", 0, 0.0f},   {"-", 0, 0.0f},
        {"inf", 0, 0.0f},   {"nan", 0, 0.0f},
    };
    for (Case const& c : cases) {
        // The preset of 99 shows that refused text also stores a value, namely 0, and does not
        // leave the output as it was.
        float out = 99.0f;
        EXPECT_EQ(c.ok, strToFloat(&out, c.text, static_cast<int>(std::strlen(c.text)))) << c.text;
        EXPECT_FLOAT_EQ(c.value, out) << c.text;
        EXPECT_FLOAT_EQ(c.value, strToFloat(c.text, static_cast<int>(std::strlen(c.text)))) << c.text;
    }
}

TEST(StrToFloat, ReadsOnlyTheGivenLength) {
    EXPECT_FLOAT_EQ(12.0f, strToFloat("12.5", 2));
    // There is no terminating NUL, so the parser may go by the length alone.
    char const unterminated[3] = {'4', '.', '5'};
    EXPECT_FLOAT_EQ(4.5f, strToFloat(unterminated, 3));
}

TEST(StrToFloat, EmptyTextIsZeroAndNullOutputIsRefused) {
    float out = 99.0f;
    // Empty text counts as success with the value 0, unlike "abc", which gives 0 and reports
    // failure.
    EXPECT_EQ(1, strToFloat(&out, "", 0));
    EXPECT_EQ(0.0f, out);
    EXPECT_EQ(0, strToFloat(nullptr, "1", 1));
}

TEST(Factorial, SmallValuesAndWrapWithoutOverflowTraps) {
    EXPECT_EQ(1, GetFactorial(0));
    EXPECT_EQ(1, GetFactorial(-3));
    EXPECT_EQ(120, GetFactorial(5));
    EXPECT_EQ(479001600, GetFactorial(12));
    // 12! is the last factorial that fits into 32 bits. 13! = 6227020800 keeps its low 32 bits:
    // 6227020800 - 4294967296 = 1932053504.
    EXPECT_EQ(static_cast<int>(6227020800ULL & 0xffffffffULL), GetFactorial(13));
}
