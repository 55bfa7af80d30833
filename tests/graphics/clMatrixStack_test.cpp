/*
 * Checks the matrix stack's products, its entry counts and the OpenGL calls it makes, with a call
 * recorder in place of a context. The fixture builds a new stack singleton before each test and
 * destroys it after, so no test sees another's entries. Tests load and multiply small matrices,
 * then compare GetMatrix with a product built by MultiplyMatrix. Loads and multiplies are held
 * until SetRenderMatrix sends the matrices that changed, so tests of the upload clear the recorder
 * just before the step they measure.
 */
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include "support/GLCallRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Matrices are column-major, as glLoadMatrixf reads them, so elements 12 to 14 are the translation
// column.
clMatrix44f Translation(float x, float y, float z) {
    clMatrix44f m = clMatrix44f::Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

clMatrix44f Scale(float s) {
    clMatrix44f m = clMatrix44f::Identity();
    m[0] = m[5] = m[10] = s;
    return m;
}

// Not symmetric, so that a transposition or a swapped product shows.
clMatrix44f Shear() {
    clMatrix44f m = clMatrix44f::Identity();
    m[4] = 2.0f;   // x += 2y
    m[9] = -1.0f;  // z -= y... column 2, row 1: y += -z
    return m;
}

// Swaps row and column of each element; Shear's 2 at index 4 moves to index 1. Every element of t
// is written, so its initial content does not matter.
clMatrix44f Transpose(clMatrix44f const& m) {
    clMatrix44f t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t[c * 4 + r] = m[r * 4 + c];
        }
    }
    return t;
}

std::string LoadCall(clMatrix44f const& m) {
    return GLCallText("glLoadMatrixf", {FormatGLArray(m.data(), 16)});
}

class MatrixStackTest : public ::testing::Test {
protected:
    void SetUp() override { new clMatrixStack(); }
    void TearDown() override { teSingleton<clMatrixStack>::destroyInstance(); }
    static clMatrixStack& ms() { return *clMatrixStack::getInstance(); }

    ScopedGLCallRecorder rec;
};

TEST_F(MatrixStackTest, LoadThenMultiplyGivesTheProductAndPopReturnsToIt) {
    clMatrix44f const a = Translation(1, 2, 3);
    clMatrix44f const b = Shear();
    ms().LoadMatrix(MATRIX_MODEL, a);
    ms().MultMatrix(MATRIX_MODEL, b);
    // A multiply puts the new matrix on the right: a vertex goes through b first, then a.
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODEL), MultiplyMatrix(a, b));
    ms().PushMatrix(MATRIX_MODEL);
    ms().MultMatrix(MATRIX_MODEL, Scale(3));
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODEL), MultiplyMatrix(MultiplyMatrix(a, b), Scale(3)));
    ms().PopMatrix(MATRIX_MODEL);
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODEL), MultiplyMatrix(a, b));
    // The load gives two entries, a base and a, and the multiply by b a third; the pop has taken
    // away both the push marker and Scale(3).
    EXPECT_EQ(ms().GetEntryCount(MATRIX_MODEL), 3);  // base, a, b
}

TEST_F(MatrixStackTest, LoadAfterMultipliesReusesTheBaseAndKeepsPushMarkers) {
    ms().LoadMatrix(MATRIX_VIEW, Scale(2));
    ms().MultMatrix(MATRIX_VIEW, Translation(1, 0, 0));
    ms().MultMatrix(MATRIX_VIEW, Translation(0, 1, 0));
    ms().LoadMatrix(MATRIX_VIEW, Translation(5, 5, 5));
    // Four entries had built up: the base, the scale and two translations. The load goes back to
    // the base and adds only its own matrix.
    EXPECT_EQ(ms().GetEntryCount(MATRIX_VIEW), 2);
    EXPECT_EQ(ms().GetMatrix(MATRIX_VIEW), Translation(5, 5, 5));

    ms().PushMatrix(MATRIX_VIEW);
    ms().LoadIdentity(MATRIX_VIEW);
    // Two entries from the load, one marker and one new base make 4; an identity load needs no
    // multiply entry after its base.
    EXPECT_EQ(ms().GetEntryCount(MATRIX_VIEW), 4) << "the base goes after the push marker";
    EXPECT_EQ(ms().GetMatrix(MATRIX_VIEW), clMatrix44f::Identity());
    ms().PopMatrix(MATRIX_VIEW);
    EXPECT_EQ(ms().GetMatrix(MATRIX_VIEW), Translation(5, 5, 5));
    EXPECT_EQ(ms().GetEntryCount(MATRIX_VIEW), 2);
}

TEST_F(MatrixStackTest, MultTransposeRecordsTheTransposedMatrix) {
    float raw[16];
    clMatrix44f const m = Shear();
    for (int i = 0; i < 16; ++i) {
        raw[i] = m[i];
    }
    ms().LoadMatrix(MATRIX_PROJECTION, Translation(0, 0, -1));
    ms().MultTransposeMatrix(MATRIX_PROJECTION, raw);
    ms().LoadMatrix(MATRIX_SPARE, Translation(0, 0, -1));
    ms().MultMatrix(MATRIX_SPARE, Transpose(m));
    EXPECT_EQ(ms().GetMatrix(MATRIX_PROJECTION), ms().GetMatrix(MATRIX_SPARE));
    // Shear is not symmetric, so this fails if the matrix was multiplied in as it stands.
    EXPECT_FALSE(ms().GetMatrix(MATRIX_PROJECTION) == MultiplyMatrix(Translation(0, 0, -1), m));
}

TEST_F(MatrixStackTest, OperationsWithoutATypeActOnTheCurrentType) {
    EXPECT_EQ(ms().GetType(), MATRIX_VIEW);
    ms().LoadMatrix(Translation(1, 0, 0));
    EXPECT_EQ(ms().GetMatrix(MATRIX_VIEW), Translation(1, 0, 0));
    ms().SetType(MATRIX_MODEL);
    ms().LoadIdentity();
    ms().MultMatrix(Scale(2));
    ms().PushMatrix();
    ms().MultMatrix(Scale(3));
    ms().PopMatrix();
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODEL), Scale(2));
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODELVIEW), MultiplyMatrix(Translation(1, 0, 0), Scale(2)));
    float out[16];
    ms().GetMatrix(out, MATRIX_MODELVIEW);
    // View times model leaves the translation at 1; the opposite order would scale it to 2.
    EXPECT_EQ(out[12], 1.0f);
    EXPECT_EQ(out[0], 2.0f);
}

TEST_F(MatrixStackTest, AMultiplyOnAnEmptyTypeStartsFromTheIdentity) {
    ms().LoadMatrix(MATRIX_MODEL, Scale(4));
    // Clearing takes away the base too, so the multiply that follows has nothing to build on; a
    // leftover Scale(4) would show on the diagonal.
    ms().ClearMatrix();
    ms().MultMatrix(MATRIX_MODEL, Translation(0, 3, 0));
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODEL), Translation(0, 3, 0));
    ms().MultMatrix(MATRIX_MODEL, Scale(2));
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODEL), MultiplyMatrix(Translation(0, 3, 0), Scale(2)));
}

TEST_F(MatrixStackTest, ClearMatrixEmptiesEveryTypeAndMarksUsedOnesForUpload) {
    ms().LoadMatrix(MATRIX_PROJECTION, Scale(2));
    ms().LoadMatrix(MATRIX_VIEW, Translation(1, 1, 1));
    ms().SetRenderMatrix();
    rec->clear();
    ms().ClearMatrix();
    for (int t = 0; t <= MATRIX_MODELVIEW; ++t) {
        EXPECT_EQ(ms().GetMatrix(static_cast<emMatrixTypeID>(t)), clMatrix44f::Identity()) << t;
    }
    EXPECT_EQ(ms().GetEntryCount(MATRIX_VIEW), 0);
    ms().SetRenderMatrix();
    // The texture matrices were not loaded before the clear, so no call is expected for them.
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glMatrixMode", GL_PROJECTION), LoadCall(clMatrix44f::Identity()),
        GLCall("glMatrixMode", GL_MODELVIEW), LoadCall(clMatrix44f::Identity()),
    }));
}

TEST_F(MatrixStackTest, SetRenderMatrixUploadsOnlyWhatChanged) {
    new clRenderState();
    rec->clear();
    clMatrix44f const proj = Scale(0.5f);
    clMatrix44f const view = Translation(0, 0, -10);
    clMatrix44f const model = Translation(3, 0, 0);
    clMatrix44f const tex = Scale(2);
    ms().LoadMatrix(MATRIX_PROJECTION, proj);
    ms().LoadMatrix(MATRIX_VIEW, view);
    ms().LoadMatrix(MATRIX_MODEL, model);
    ms().LoadMatrix(MATRIX_TEXTURE1, tex);
    // Does not appear among the expected calls below: the stack keeps this type but does not send
    // it.
    ms().LoadMatrix(MATRIX_SPARE, tex);
    EXPECT_TRUE(rec->calls().empty()) << "nothing is sent before SetRenderMatrix";
    ms().SetRenderMatrix();
    // The view and model go out as one product. The texture unit is selected before the GL_TEXTURE
    // mode load, since that matrix belongs to the active unit.
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glMatrixMode", GL_PROJECTION), LoadCall(proj),
        GLCall("glMatrixMode", GL_MODELVIEW), LoadCall(MultiplyMatrix(view, model)),
        GLCall("glActiveTexture", GL_TEXTURE1),
        GLCall("glMatrixMode", GL_TEXTURE), LoadCall(tex),
    }));
    rec->clear();
    ms().SetRenderMatrix();
    EXPECT_TRUE(rec->calls().empty()) << "a second upload has nothing to send";

    // Reading the model-view does not count as uploading it.
    ms().MultMatrix(MATRIX_MODEL, Scale(2));
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODELVIEW), MultiplyMatrix(view, MultiplyMatrix(model, Scale(2))));
    ms().SetRenderMatrix();
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glMatrixMode", GL_MODELVIEW), LoadCall(MultiplyMatrix(view, MultiplyMatrix(model, Scale(2)))),
    }));
    // TearDown destroys only the matrix stack, so this test must remove the render state itself or
    // it would live on into the next test.
    teSingleton<clRenderState>::destroyInstance();
}

TEST_F(MatrixStackTest, PopWithoutPushChangesNothingButReloadsTheModelView) {
    ms().LoadMatrix(MATRIX_VIEW, Translation(0, 2, 0));
    ms().SetRenderMatrix();
    rec->clear();
    ms().PopMatrix(MATRIX_VIEW);
    EXPECT_EQ(ms().GetMatrix(MATRIX_VIEW), Translation(0, 2, 0));
    EXPECT_EQ(ms().GetEntryCount(MATRIX_VIEW), 2);
    ms().SetRenderMatrix();
    // With no marker to return to, the pop keeps both entries but still marks the matrix as
    // changed, so the same value is sent again.
    EXPECT_EQ(rec->calls(), (Calls{GLCall("glMatrixMode", GL_MODELVIEW), LoadCall(Translation(0, 2, 0))}));
}

TEST_F(MatrixStackTest, PushAllAndPopAllBracketEveryType) {
    ms().LoadMatrix(MATRIX_PROJECTION, Scale(2));
    ms().SetType(MATRIX_TEXTURE2);
    ms().PushAll();
    ms().LoadMatrix(MATRIX_PROJECTION, Scale(5));
    ms().MultMatrix(MATRIX_MODEL, Translation(1, 0, 0));
    ms().PopAll();
    EXPECT_EQ(ms().GetMatrix(MATRIX_PROJECTION), Scale(2));
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODEL), clMatrix44f::Identity());
    EXPECT_EQ(ms().GetType(), MATRIX_TEXTURE2);
}

TEST_F(MatrixStackTest, PushesBeyondSixtyFourEntriesAreRefusedAndTheirPopsAbsorbed) {
    ms().LoadMatrix(MATRIX_MODEL, Translation(7, 0, 0));  // base and one multiply
    for (int i = 0; i < 70; ++i) {
        ms().PushMatrix(MATRIX_MODEL);
    }
    // Two entries are taken, so 62 of the 70 markers fit into 64 and 8 pushes are refused.
    EXPECT_EQ(ms().GetEntryCount(MATRIX_MODEL), clMatrixStack::ENTRY_COUNT);
    ms().LoadIdentity(MATRIX_MODEL);  // no room for a base after the last marker: refused
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODEL), Translation(7, 0, 0));
    // As many pops as pushes: 8 answer the refused ones and 62 remove markers, which leaves the
    // base and its multiply.
    for (int i = 0; i < 70; ++i) {
        ms().PopMatrix(MATRIX_MODEL);
    }
    EXPECT_EQ(ms().GetEntryCount(MATRIX_MODEL), 2);
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODEL), Translation(7, 0, 0));
    ms().PopMatrix(MATRIX_MODEL);  // nothing pushed: no change
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODEL), Translation(7, 0, 0));
}

TEST_F(MatrixStackTest, MultipliesBeyondSixtyFourEntriesStayExact) {
    ms().LoadIdentity(MATRIX_MODEL);
    for (int i = 0; i < 100; ++i) {
        ms().MultMatrix(MATRIX_MODEL, Translation(1, 0, 0));
    }
    // The base and 63 multiplies fill the 64 entries; the other 37 must still reach the product
    // without an entry of their own.
    EXPECT_EQ(ms().GetEntryCount(MATRIX_MODEL), clMatrixStack::ENTRY_COUNT);
    EXPECT_EQ(ms().GetMatrix(MATRIX_MODEL), Translation(100, 0, 0));
}

TEST_F(MatrixStackTest, TypesOutOfRangeAreRefused) {
    ms().SetType(static_cast<emMatrixTypeID>(9));
    EXPECT_EQ(ms().GetType(), MATRIX_VIEW);
    ms().MultMatrix(static_cast<emMatrixTypeID>(8), Scale(3));
    ms().LoadMatrix(static_cast<emMatrixTypeID>(-1), Scale(3));
    ms().PushMatrix(static_cast<emMatrixTypeID>(100));
    ms().PopMatrix(static_cast<emMatrixTypeID>(100));
    EXPECT_EQ(ms().GetMatrix(static_cast<emMatrixTypeID>(12)), clMatrix44f::Identity());
    for (int t = 0; t < clMatrixStack::TYPE_COUNT; ++t) {
        EXPECT_EQ(ms().GetEntryCount(static_cast<emMatrixTypeID>(t)), 0);
    }
    ms().SetRenderMatrix();
    EXPECT_TRUE(rec->calls().empty());
}

TEST_F(MatrixStackTest, TheProgramCacheSendsOnlyAChange) {
    // Both entry points share one remembered program, so 5 is sent once however it is asked for,
    // and a change goes out through the function that was called. The expected list needs a
    // remembered program other than 5 at the start.
    glpackUseProgram(5);
    glpackUseProgram(5);
    glpackUseProgramObjectARB(5);
    EXPECT_EQ(GetGLUseProgram(), 5u);
    glpackUseProgramObjectARB(6);
    glpackUseProgram(0);
    EXPECT_EQ(rec->calls(), (Calls{GLCall("glUseProgram", 5), GLCall("glUseProgramObjectARB", 6),
                                   GLCall("glUseProgram", 0)}));
    EXPECT_EQ(GetGLUseProgram(), 0u);
}

}  // namespace
