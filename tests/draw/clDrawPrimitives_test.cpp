/*
 * Checks the logic of a bound batch without looking at pixels: which GL calls are recorded, what
 * the render state holds and which matrix the batch keeps. Each test writes a small model, loads
 * it as a batch and mostly follows the order bind, draw, unbind. The recorder is cleared just
 * before the step under test, so that loading and setup do not count. Render state and draw
 * manager are singletons shared by the batches, which is why several tests check that unbind puts
 * back what bind changed.
 */
#include "draw/clDrawManager.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawPrimitives.h"
#include "draw/clModel.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using nsDrawTest::MakeNode;
using nsDrawTest::MakeQuadMesh;
using nsToolkit::stModelDesc;
using nsToolkit::stNodeDesc;

// One quad in one named node, the node moved by translation.
stModelDesc OneQuad(std::array<float, 3> translation = {0, 0, 0}) {
    stModelDesc model;
    model.materials.resize(1);
    stNodeDesc node = MakeNode("lamp", translation);
    // The node's name must be listed for motions: it is how a track called "lamp" finds this
    // batch.
    node.motionNamed = true;
    node.meshes.push_back(MakeQuadMesh(0.5f, 0));
    model.topNodes = {node};
    return model;
}

class DrawPrimitivesTest : public nsDrawTest::clDrawLogicTest {
protected:
    // The running number gives each model of a test its own file, batch0.mdl, batch1.mdl and so
    // on, so a second batch does not overwrite the file of the first.
    std::string Write(stModelDesc const& model) {
        return m_environment->writeModel("batch" + std::to_string(m_count++) + ".mdl", model);
    }

    // A batch placed in front of a 60-degree view at z = -10 by the world matrix of each draw.
    std::unique_ptr<clDrawPrimitives> Batch(stModelDesc const& model, bool motionAllowed = false) {
        m_environment->setupView(128, 128);
        return std::make_unique<clDrawPrimitives>(Write(model).c_str(), false, motionAllowed);
    }

    // A pure translation, which the column-major matrix holds in elements 12 to 14.
    static clMatrix44f At(float x, float y, float z) {
        clMatrix44f m = clMatrix44f::Identity();
        m[12] = x;
        m[13] = y;
        m[14] = z;
        return m;
    }

    int m_count = 0;
};

TEST_F(DrawPrimitivesTest, AModelWithoutExactlyOneMeshGivesAFailedBatchThatDrawsNothing) {
    stModelDesc two = OneQuad();
    // The second mesh sits in a child node, so looking at the top node alone would wrongly find
    // one mesh.
    two.topNodes[0].children.push_back(MakeNode("second"));
    two.topNodes[0].children[0].meshes.push_back(MakeQuadMesh(0.5f, 0));
    stModelDesc none = OneQuad();
    none.topNodes[0].meshes.clear();

    for (stModelDesc const& model : {two, none}) {
        auto batch = Batch(model);
        EXPECT_TRUE(batch->isFailed());
        // Drops the calls made while loading, so that the empty list below speaks for bind, draw
        // and unbind alone.
        m_recorder->clear();
        batch->bind(false, false);
        batch->draw(At(0, 0, -10), clVector4f(1, 1, 1, 1));
        batch->unbind();
        EXPECT_EQ(drawCalls(), 0);
        EXPECT_TRUE(m_recorder->calls().empty());
    }
    // A null path and a missing file end in the same failed state as an unsuitable model, and
    // isFailed can still be asked.
    EXPECT_TRUE(clDrawPrimitives(nullptr, false, false).isFailed());
    EXPECT_TRUE(clDrawPrimitives(m_environment->file("missing.mdl").c_str(), false, false).isFailed());
}

TEST_F(DrawPrimitivesTest, MeshesAreCountedDepthFirstAndTheFirstOneIsFound) {
    // A (no mesh) with children B (b) and C (c1, c2); then D (d).
    stModelDesc model;
    model.materials.resize(1);
    stNodeDesc a = MakeNode("a");
    stNodeDesc b = MakeNode("b");
    b.meshes.push_back(MakeQuadMesh(0.25f, 0));
    stNodeDesc c = MakeNode("c");
    c.meshes.push_back(MakeQuadMesh(0.5f, 0));
    c.meshes.push_back(MakeQuadMesh(0.75f, 0));
    // The tree holds copies of the nodes, so b and c must have their meshes before this line, as
    // must a and d before they become top nodes.
    a.children = {b, c};
    stNodeDesc d = MakeNode("d");
    d.meshes.push_back(MakeQuadMesh(1.0f, 0));
    model.topNodes = {a, d};
    clModel const file(Write(model).c_str());
    MDLRoot const root = file.getRoot();

    MDLNode node;
    MDLMesh mesh;
    // One mesh in B, two in C and one in D make 4. A has none itself, so the walk goes down into
    // it and meets B's mesh first.
    EXPECT_EQ(GetMesh(root, &node, &mesh), 4);
    EXPECT_EQ(node, root.topNode(0).child(0));
    EXPECT_EQ(mesh, root.topNode(0).child(0).mesh(0));

    // With a mesh already given, only the count is answered.
    MDLNode const keptNode = root.topNode(1);
    MDLMesh const keptMesh = keptNode.mesh(0);
    // The node and mesh of D come last in the walk. Had the search written its result again, B
    // would stand here afterwards.
    node = keptNode;
    mesh = keptMesh;
    EXPECT_EQ(GetMesh(root, &node, &mesh), 4);
    EXPECT_EQ(node, keptNode);
    EXPECT_EQ(mesh, keptMesh);
    // The subtree of A holds 1 + 2 meshes, without the one in D. Null for both results asks for
    // the count alone.
    EXPECT_EQ(GetMeshNode(root.topNode(0), nullptr, nullptr), 3);
}

TEST_F(DrawPrimitivesTest, ABatchUsesTheNodesTransformAndItsMotionNames) {
    auto batch = Batch(OneQuad({1, 2, 3}));
    ASSERT_FALSE(batch->isFailed());
    EXPECT_EQ(batch->getMatrix()[12], 1.0f);
    EXPECT_EQ(batch->getMatrix()[14], 3.0f);
    ASSERT_EQ(batch->getMotionNodes().size(), 1u);
    EXPECT_STREQ(batch->getMotionNodes()[0].name, "lamp");
    // No motion has been set up, so the entry has its name but no motion node yet.
    EXPECT_EQ(batch->getMotionNodes()[0].node, nullptr);
    // Masks out the one bit of interest; the batch may have other attributes as well.
    EXPECT_EQ(batch->getVBO().getAttribute() & clMeshVBO::ATTR_TEXTURE0, clMeshVBO::ATTR_TEXTURE0);
}

TEST_F(DrawPrimitivesTest, ATranslucentDrawSwitchesBlendingOnAndAnOpaqueOneRestoresTheColourRecord) {
    auto batch = Batch(OneQuad());
    clRenderState& rs = *clRenderState::getInstance();
    batch->bind(true, false);
    // Must be a copy: GetColorState returns a reference to the live state, which the draws below
    // change.
    stColorState const atBind = rs.GetColorState();
    ASSERT_EQ(atBind.b.is_color_blend, 0);

    batch->draw(At(0, 0, -10), clVector4f(1, 1, 1, 0.5f));
    // Alpha 0.5 makes the draw translucent. The batch switches blending on by itself, without a
    // new bind.
    stColorState const translucent = rs.GetColorState();
    EXPECT_EQ(translucent.b.is_color_blend, 1);
    EXPECT_EQ(translucent.blend_func_src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(translucent.blend_func_dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));

    batch->draw(At(0, 0, -10), clVector4f(1, 1, 1, 1));
    // Compares the whole record byte by byte, so a blend function left over from the translucent
    // draw would show even with blending off.
    EXPECT_EQ(std::memcmp(&rs.GetColorState(), &atBind, sizeof atBind), 0);
    batch->unbind();
    EXPECT_EQ(rs.GetPushDepth(), 0);
    EXPECT_EQ(clDrawManager::getInstance()->getCurrentMaterial(), nullptr);
}

TEST_F(DrawPrimitivesTest, DrawingWithAColourAloneIsDrawingAtTheIdentity) {
    auto batch = Batch(OneQuad({0, 0, -10}));
    batch->bind(true, false);
    batch->draw(clVector4f(1, 0.5f, 1, 1));  // the state's first setup sends everything
    m_recorder->clear();
    // State already sent is not sent again, so this second draw and the one with the identity
    // matrix start from the same state and their calls can be compared.
    batch->draw(clVector4f(1, 0.5f, 1, 1));
    std::vector<std::string> const matrices = m_recorder->named("glLoadMatrixf");
    m_recorder->clear();
    batch->draw(clMatrix44f::Identity(), clVector4f(1, 0.5f, 1, 1));
    EXPECT_EQ(m_recorder->named("glLoadMatrixf"), matrices);
    // Counts from the last clear, and so covers the draw with the matrix alone.
    EXPECT_EQ(drawCalls(), 1);
    batch->unbind();
}

TEST_F(DrawPrimitivesTest, ABatchOutsideTheViewIsNotDrawn) {
    auto batch = Batch(OneQuad());
    batch->bind(true, false);
    m_recorder->clear();
    batch->draw(At(0, 0, 10), clVector4f(1, 1, 1, 1));  // behind the camera
    // At a depth of 10 the 60-degree view reaches 10 x tan(30) = 5.8 to each side, far short of
    // 50.
    batch->draw(At(50, 0, -10), clVector4f(1, 1, 1, 1));
    EXPECT_EQ(drawCalls(), 0);
    batch->draw(At(0, 0, -10), clVector4f(1, 1, 1, 1));
    EXPECT_EQ(drawCalls(), 1);
    // A world matrix that flattens everything counts as not visible.
    clMatrix44f flat = clMatrix44f::Zero();
    // The place itself is in view, ten units ahead, so it can only be the zero scale that keeps
    // this draw out.
    flat[14] = -10.0f;
    flat[15] = 1.0f;
    batch->draw(flat, clVector4f(1, 1, 1, 1));
    // Still the one call of the visible draw, since the recorder was not cleared in between.
    EXPECT_EQ(drawCalls(), 1);
    batch->unbind();
}

TEST_F(DrawPrimitivesTest, TheColourCombinerTakesTheFirstFreeUnitAndEachDrawsColour) {
    auto batch = Batch(OneQuad());
    clRenderState& rs = *clRenderState::getInstance();
    batch->bind(true, false);
    // What a bind without the combiner pushes. The combiner adds exactly one level to it, and
    // unbind must bring the depth back to 0 in both cases.
    int const plainDepth = rs.GetPushDepth();
    EXPECT_EQ(batch->getCombinerUnit(), -1);
    batch->unbind();

    batch->bind(true, true);
    int const unit = batch->getCombinerUnit();
    ASSERT_GE(unit, 0);
    EXPECT_EQ(rs.GetPushDepth(), plainDepth + 1);
    EXPECT_EQ(rs.GetTextureState().unit[unit].enable, 1);
    EXPECT_EQ(rs.GetTextureState().unit[unit].tex_env, static_cast<GLenum>(GL_COMBINE));
    // The unit multiplies its input by a constant colour, so a draw changes its colour by changing
    // that constant.
    EXPECT_EQ(rs.GetTextureCombineState(unit).combine_rgb, static_cast<GLenum>(GL_MODULATE));
    EXPECT_EQ(rs.GetTextureCombineState(unit).source0_rgb, static_cast<GLenum>(GL_CONSTANT));
    EXPECT_EQ(rs.GetTextureCombineState(unit).source1_alpha, static_cast<GLenum>(GL_PREVIOUS));
    batch->draw(At(0, 0, -10), clVector4f(0.25f, 0.5f, 0.75f, 1));
    // Element 1 is green. The value 0.5 is exact as a float and can be compared directly.
    EXPECT_EQ(rs.GetTextureCombineState(unit).color[1], 0.5f);
    batch->unbind();
    EXPECT_EQ(rs.GetPushDepth(), 0);
    EXPECT_EQ(batch->getCombinerUnit(), -1);
}

TEST_F(DrawPrimitivesTest, TheShaderPassFlagIsLentForTheBindAndGivenBack) {
    auto batch = Batch(OneQuad());
    clDrawManager& manager = *clDrawManager::getInstance();
    manager.setShaderPass(false);
    // The first argument decides: with false the flag is raised until unbind, with true it stays
    // as the manager had it.
    batch->bind(false, false);
    EXPECT_TRUE(manager.isShaderPass());
    batch->unbind();
    EXPECT_FALSE(manager.isShaderPass());
    batch->bind(true, false);
    EXPECT_FALSE(manager.isShaderPass());
    batch->unbind();
}

TEST_F(DrawPrimitivesTest, AMotionMovesOnlyABatchThatAllowsIt) {
    nsToolkit::stMotionDesc motion;
    motion.lastFrame = 10.0f;
    nsToolkit::stTrackDesc track;
    track.name = "lamp";
    // The last three values are the place the track gives the node, which differs from the node's
    // own (1, 2, 3) so that the source of the matrix can be told.
    track.base = {1, 1, 1, 0, 0, 0, 4, 5, 6};
    motion.tracks = {track};
    std::string const motionPath = m_environment->writeMotion("lamp.mtn", motion);

    for (bool const allowed : {false, true}) {
        auto batch = Batch(OneQuad({1, 2, 3}), allowed);
        // A player is handed out even when the batch does not allow motion; the difference shows
        // in setupMotion, which then leaves the matrix alone.
        clDrawMotion* const player = batch->createMotion(motionPath.c_str(), 0.0f, 1.0f);
        ASSERT_NE(player, nullptr);
        batch->setupMotion(player);
        EXPECT_EQ(batch->getMatrix()[12], allowed ? 4.0f : 1.0f) << allowed;
        EXPECT_EQ(batch->getMatrix()[14], allowed ? 6.0f : 3.0f) << allowed;
        // The player goes back to the batch that made it, while that batch still exists.
        batch->destroyMotion(player);
    }
    // A motion without a track for the batch leaves the matrix as it was.
    track.name = "other";
    // The motion holds a copy of the track, so the renamed one has to be put in again.
    motion.tracks = {track};
    std::string const otherPath = m_environment->writeMotion("other.mtn", motion);
    // Motion is allowed this time, so the missing name alone keeps the matrix unchanged.
    auto batch = Batch(OneQuad({1, 2, 3}), true);
    clDrawMotion* const player = batch->createMotion(otherPath.c_str(), 0.0f, 1.0f);
    batch->setupMotion(player);
    EXPECT_EQ(batch->getMatrix()[12], 1.0f);
    batch->destroyMotion(player);
    // Null is accepted and there is nothing to destroy.
    batch->destroyMotion(nullptr);
}

}  // namespace
