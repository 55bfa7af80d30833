/*
 * Checks a batch that copies one mesh many times into a single vertex buffer, so that all
 * instances go out in one draw call. The setters rewrite one instance's vertices in memory and
 * mark the stream as dirty; draw then uploads the dirty streams for the instances it shows. The
 * tests read the arrays in memory, the dirty mask and the recorded GL calls, and clear the
 * recording before the draw they examine. Most expected numbers follow from the quad's 4 vertices
 * and 6 indices per instance.
 */
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawPrimitiveVBO.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using nsDrawTest::MakeNode;
using nsDrawTest::MakeQuadMesh;
using nsToolkit::stModelDesc;
using nsToolkit::stNodeDesc;

stModelDesc Quad(bool colours = true) {
    stModelDesc model;
    model.materials.resize(1);
    // The node sits at z = 1, so a test can tell whether the node's own transform was applied.
    stNodeDesc node = MakeNode("puff", {0, 0, 1});
    node.meshes.push_back(MakeQuadMesh(0.5f, 0));
    if (!colours) {
        node.meshes[0].colours.clear();
    }
    model.topNodes = {node};
    return model;
}

class DrawPrimitiveVBOTest : public nsDrawTest::clDrawLogicTest {
protected:
    std::string Write(stModelDesc const& model) {
        // The counter gives each model its own file, since a test may build several batches.
        return m_environment->writeModel("instances" + std::to_string(m_count++) + ".mdl", model);
    }
    std::unique_ptr<clDrawPrimitiveVBO> Batch(stModelDesc const& model, int count, bool colourStream = true,
                                              bool normals = false) {
        // The string returned by Write lives until the end of this full expression, so the path
        // stays valid while the constructor runs.
        return std::make_unique<clDrawPrimitiveVBO>(Write(model).c_str(), count, colourStream, normals);
    }

    // The RGBA bytes of instance i's first vertex.
    static std::array<int, 4> ColourOf(clDrawPrimitiveVBO const& batch, int i) {
        std::vector<std::uint8_t> const& bytes = batch.getVBO().getColors();
        // Four bytes per vertex: instance 1 of a quad batch starts at byte 1 x 4 x 4 = 16. The
        // batch must have a colour stream and i must lie inside it, as nothing is checked here.
        std::size_t const at = static_cast<std::size_t>(i * batch.getVerticesPerInstance()) * 4;
        return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
    }

    // The bytes each buffer upload sent, in order.
    std::vector<std::string> Uploads() { return m_recorder->named("glBufferSubData"); }

    int m_count = 0;
};

TEST_F(DrawPrimitiveVBOTest, TheMeshIsCopiedOnceForEveryInstance) {
    auto batch = Batch(Quad(), 5);
    ASSERT_FALSE(batch->isFailed());
    EXPECT_EQ(batch->getVerticesPerInstance(), 4);  // indexed: the mesh's own vertices
    EXPECT_EQ(batch->getTrianglesPerInstance(), 2);
    clMeshVBO const& vbo = batch->getVBO();
    EXPECT_EQ(vbo.getVertices().size(), 20u);
    // 5 instances x 6 indices. Each instance's indices are raised by 4 times its number, so the
    // last one, 16 + 3, is 19.
    ASSERT_EQ(vbo.getIndices().size(), 30u);
    EXPECT_EQ(vbo.getIndices()[6], 4);  // instance 1 starts at vertex 4
    EXPECT_EQ(vbo.getIndices()[29], 19);
    // One run covers all instances, which is what lets a single call draw them.
    EXPECT_EQ(vbo.getRun(0).count, 30);
    // The node's transform applies to every instance.
    EXPECT_EQ(batch->getMatrix()[14], 1.0f);
}

TEST_F(DrawPrimitiveVBOTest, WithoutIndicesEveryTriangleCornerIsAVertex) {
    // Set before the batch is built, because the constructor decides the vertex layout.
    clConfig::getInstance()->USE_INDEX_MESH = false;
    auto batch = Batch(Quad(), 3);
    EXPECT_EQ(batch->getVerticesPerInstance(), 6);
    EXPECT_EQ(batch->getVBO().getVertices().size(), 18u);
    EXPECT_FALSE(batch->getVBO().isIndexed());
}

TEST_F(DrawPrimitiveVBOTest, AnIndexedBatchMustFitSixteenBitVertexNumbers) {
    stModelDesc cube;
    cube.materials.resize(1);
    stNodeDesc node = MakeNode("cube");
    node.meshes.push_back(nsToolkit::MakeCubeMesh(0.5f, 0));  // 24 vertices
    cube.topNodes = {node};
    EXPECT_FALSE(Batch(cube, 2730)->isFailed());  // 65,520 vertices
    // 16-bit indices can number 65,536 vertices, so one more cube of 24 goes over the limit. A
    // batch that cannot be built, also for a count of 0 or a null path, reports it through
    // isFailed.
    EXPECT_TRUE(Batch(cube, 2731)->isFailed());   // 65,544
    EXPECT_TRUE(Batch(cube, 0)->isFailed());
    EXPECT_TRUE(clDrawPrimitiveVBO(nullptr, 4, true, false).isFailed());
}

TEST_F(DrawPrimitiveVBOTest, ColourSettersClampAndTruncateEachChannel) {
    auto batch = Batch(Quad(), 4);  // white vertex colours
    // Modulating multiplies the mesh's colour, and 2 x 1 is clamped to 1 before it becomes a byte.
    batch->setModulateColor(0, clVector4f(2, 2, 2, 2));
    EXPECT_EQ(ColourOf(*batch, 0), (std::array<int, 4>{255, 255, 255, 255}));
    batch->setModulateAlpha(1, 0.5f);
    // 0.5 x 255 = 127.5 is cut to 127, not rounded; the other channels keep their values.
    EXPECT_EQ(ColourOf(*batch, 1), (std::array<int, 4>{255, 255, 255, 127}));
    // Offsets are added. The three-component form leaves alpha alone, so it stays 255.
    batch->setOffsetColor(2, clVector3f(-1, -1, -1));
    EXPECT_EQ(ColourOf(*batch, 2), (std::array<int, 4>{0, 0, 0, 255}));
    batch->setOffsetColor(3, clVector4f(-0.5f, 0, 0, -2));
    // 1 - 0.5 gives 127, and alpha 1 - 2 is clamped to 0.
    EXPECT_EQ(ColourOf(*batch, 3), (std::array<int, 4>{127, 255, 255, 0}));
    batch->setModulateColor(0, clVector4f(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(ColourOf(*batch, 0), (std::array<int, 4>{127, 63, 0, 255}));
    EXPECT_EQ(batch->getDirtyMask(), clDrawPrimitiveVBO::DIRTY_COLOR);
}

TEST_F(DrawPrimitiveVBOTest, AMeshWithoutColoursHasAColourStreamOnlyWhenAskedFor) {
    auto none = Batch(Quad(false), 2, false);
    EXPECT_FALSE(none->hasColorStream());
    EXPECT_EQ(none->getVBO().getAttribute() & clMeshVBO::ATTR_COLOR, 0u);
    // Without a colour stream the colour setters do nothing, so there is nothing to upload and the
    // mask stays 0.
    none->setModulateColor(0, clVector4f(0, 0, 0, 0));
    none->setOffsetColor(1, clVector3f(1, 1, 1));
    EXPECT_EQ(none->getDirtyMask(), 0u);
    EXPECT_EQ(none->getMaterial()->flatShading, 1);

    auto white = Batch(Quad(false), 2, true);
    EXPECT_TRUE(white->hasColorStream());
    // When the stream is asked for, it is filled with white, which leaves later modulation free to
    // set the colour.
    EXPECT_EQ(ColourOf(*white, 1), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST_F(DrawPrimitiveVBOTest, TheFirstMeshIsFoundDownTheFirstChildren) {
    stModelDesc model;
    model.materials.resize(1);
    stNodeDesc top = MakeNode("top");
    stNodeDesc child = MakeNode("child", {0, 0, 7});
    child.meshes.push_back(MakeQuadMesh(0.5f, 0));
    top.children = {child};
    model.topNodes = {top};
    auto batch = Batch(model, 2);
    ASSERT_FALSE(batch->isFailed());
    // The top node has no mesh, so the batch takes the child's and with it the child's
    // translation.
    EXPECT_EQ(batch->getMatrix()[14], 7.0f);
}

TEST_F(DrawPrimitiveVBOTest, SetMatrixPlacesTheInstancesVerticesInTheWorld) {
    auto batch = Batch(Quad(), 2, true, true);
    clMatrix44f world = clMatrix44f::Identity();
    world[0] = 2.0f;  // scale x by 2
    world[12] = 10.0f;
    // setMatrix returns the batch itself, so calls can be chained.
    EXPECT_EQ(&batch->setMatrix(1, world), batch.get());
    clVector3 const corner = batch->getVBO().getVertices()[4];  // instance 1, vertex 0 at (-0.5, -0.5, 0)
    // -0.5 x 2 + 10 = 9. The node's transform is part of the result too, which is why z becomes 1
    // below.
    EXPECT_FLOAT_EQ(corner.x, 9.0f);
    EXPECT_FLOAT_EQ(corner.y, -0.5f);
    EXPECT_FLOAT_EQ(corner.z, 1.0f);  // the node's own translation
    // The normals are marked as well because this batch was built with them; without them only the
    // positions change.
    EXPECT_EQ(batch->getDirtyMask(), clDrawPrimitiveVBO::DIRTY_POSITION | clDrawPrimitiveVBO::DIRTY_NORMAL);
    // Instance 0 is untouched.
    EXPECT_FLOAT_EQ(batch->getVBO().getVertices()[0].x, -0.5f);
}

TEST_F(DrawPrimitiveVBOTest, InstancesOutsideTheBatchAreRefused) {
    auto batch = Batch(Quad(), 3);
    std::vector<clVector3> const before = batch->getVBO().getVertices();
    // Valid instances are 0 to 2. A refused call leaves the dirty mask at 0, so it causes no
    // upload either.
    batch->setMatrix(3, clMatrix44f::Identity());
    batch->setMatrix(-1, clMatrix44f::Identity());
    batch->setModulateColor(3, clVector4f(0, 0, 0, 0));
    batch->setUVOffset(7, clVector2f(1, 1));
    EXPECT_EQ(batch->getDirtyMask(), 0u);
    EXPECT_EQ(batch->getVBO().getVertices().size(), before.size());
    m_recorder->clear();
    batch->draw(true, 10);  // more than the batch holds: all three
    ASSERT_EQ(m_recorder->count("glDrawElements"), 1);
    // The count is cut to the 3 instances there are: 3 x 6 = 18 indices.
    EXPECT_EQ(m_recorder->named("glDrawElements")[0], GLCall("glDrawElements", GL_TRIANGLES, 18, GL_UNSIGNED_SHORT, 0));
}

TEST_F(DrawPrimitiveVBOTest, DrawUploadsOnlyTheChangedStreamsOfTheChangedInstances) {
    auto batch = Batch(Quad(), 8);
    batch->setMatrix(0, clMatrix44f::Identity());
    batch->setMatrix(1, clMatrix44f::Identity());
    m_recorder->clear();
    batch->draw(true, 2);
    // Positions only: 2 instances x 4 vertices x 12 bytes, at the start of the buffer.
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(Uploads()[0], GLCall("glBufferSubData", GL_ARRAY_BUFFER, 0, 96));
    EXPECT_EQ(batch->getDirtyMask(), 0u);

    m_recorder->clear();
    batch->draw(true, 2);
    // Nothing changed since the last draw, so the buffer is reused, but the instances are still
    // drawn.
    EXPECT_TRUE(Uploads().empty());
    EXPECT_EQ(drawCalls(), 1);
}

// draw(x, n) uploads the dirty streams of the n instances it draws, whichever of them changed.
TEST_F(DrawPrimitiveVBOTest, DrawUploadsTheChangedStreamsOfEveryInstanceItDraws) {
    auto batch = Batch(Quad(), 8);
    batch->setModulateAlpha(1, 0.0f);
    m_recorder->clear();
    batch->draw(true, 6);
    // The colours of instances 0..5: 6 x 4 vertices x 4 bytes, after the 8 x 4 positions.
    ASSERT_EQ(Uploads().size(), 1u);
    // The colours start at 8 x 4 x 12 = 384 bytes. The offset depends on the size of the batch,
    // not on how many instances are drawn.
    EXPECT_EQ(Uploads()[0], GLCall("glBufferSubData", GL_ARRAY_BUFFER, 384, 96));
    EXPECT_EQ(batch->getDirtyMask(), 0u);
}

// draw(x, 0) uploads nothing and draws nothing, but still sets up and puts away the material; a
// change to an instance not drawn yet is kept for the draw that shows it, not lost.
TEST_F(DrawPrimitiveVBOTest, AChangeToAnInstanceNotDrawnWaitsForTheDrawThatShowsIt) {
    auto batch = Batch(Quad(), 8);
    batch->setModulateAlpha(5, 0.0f);
    m_recorder->clear();
    batch->draw(true, 0);
    EXPECT_EQ(drawCalls(), 0);
    EXPECT_TRUE(Uploads().empty());
    EXPECT_EQ(batch->getDirtyMask(), clDrawPrimitiveVBO::DIRTY_COLOR);
    EXPECT_EQ(clDrawManager::getInstance()->getCurrentMaterial(), nullptr);
    EXPECT_EQ(clRenderState::getInstance()->GetPushDepth(), 0);

    m_recorder->clear();
    batch->draw(true, 3);
    ASSERT_EQ(Uploads().size(), 1u);
    // 3 x 4 x 4 = 48 bytes. Instance 5 lies outside this range, so clearing the mask now would
    // lose its change.
    EXPECT_EQ(Uploads()[0], GLCall("glBufferSubData", GL_ARRAY_BUFFER, 384, 48)) << "instances 0..2";
    EXPECT_EQ(batch->getDirtyMask(), clDrawPrimitiveVBO::DIRTY_COLOR) << "instance 5 is still to go";

    m_recorder->clear();
    // Six instances are the fewest that include number 5, so this draw can clear the mask.
    batch->draw(true, 6);
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(Uploads()[0], GLCall("glBufferSubData", GL_ARRAY_BUFFER, 384, 96));
    EXPECT_EQ(batch->getDirtyMask(), 0u);
}

// The second coordinate set (the block at 52) is unit 2's; unit 1 gets it only when the block at
// 48 is there too.
TEST_F(DrawPrimitiveVBOTest, TheSecondCoordinateSetGoesToUnitOneOnlyWithTheBlockAt48) {
    for (bool const block48 : {false, true}) {
        stModelDesc model = Quad();
        // A reference, so the edits below change the model that is written, not a copy.
        auto& mesh = model.topNodes[0].meshes[0];
        mesh.texCoords2.clear();
        for (std::size_t v = 0; v < mesh.positions.size() / 3; ++v) {
            mesh.texCoords2.insert(mesh.texCoords2.end(), {0.5f, 0.25f});
        }
        mesh.block48 = block48;
        auto const batch = Batch(model, 2);
        // Two instances x 4 vertices x 2 coordinates = 16 floats.
        std::size_t const floats = static_cast<std::size_t>(2 * batch->getVerticesPerInstance()) * 2;
        clMeshVBO const& vbo = batch->getVBO();
        EXPECT_EQ(vbo.getTexCoords(2).size(), floats) << block48;
        EXPECT_EQ(vbo.getTexCoords(1).size(), block48 ? floats : 0u) << block48;
        // The attribute flags of the texture units are consecutive bits, so shifting unit 0's flag
        // by one gives unit 1's.
        EXPECT_EQ((vbo.getAttribute() & (clMeshVBO::ATTR_TEXTURE0 << 1)) != 0, block48);
    }
}

TEST_F(DrawPrimitiveVBOTest, TextureOffsetsShiftAnInstancesCoordinates) {
    auto batch = Batch(Quad(), 2);
    batch->setUVOffset(1, clVector2f(0.25f, 0.5f));
    std::vector<float> const& uv = batch->getVBO().getTexCoords(0);
    // Vertex 0 of the quad has coordinates (0, 0).
    EXPECT_FLOAT_EQ(uv[8], 0.25f);
    EXPECT_FLOAT_EQ(uv[9], 0.5f);
    EXPECT_FLOAT_EQ(uv[0], 0.0f);
    EXPECT_EQ(batch->getDirtyMask(), clDrawPrimitiveVBO::DIRTY_TEXTURE0);
}

TEST_F(DrawPrimitiveVBOTest, ABillboardInstanceFacesTheCameraAtItsWorldPosition) {
    auto batch = Batch(Quad(), 1);
    // Has to be set, and the view loaded, before setMatrix: that call computes the vertices at
    // once, and they are read below without a draw.
    batch->billboard = true;
    // The camera turned 90 degrees about y: it looks down -x of the world.
    clMatrix44f view = clMatrix44f::Identity();
    // With these values view x is minus world z and view z is world x, so a point at x = -20 lies
    // 20 units ahead.
    view[0] = 0.0f;
    view[2] = 1.0f;
    view[8] = -1.0f;
    view[10] = 0.0f;
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, view);
    clMatrix44f world = clMatrix44f::Identity();
    world[12] = -20.0f;
    batch->setMatrix(0, world);
    // The quad (z = 1 in its node) now lies in a plane of constant x, one unit towards the camera.
    for (int v = 0; v < 4; ++v) {
        clVector3 const p = batch->getVBO().getVertices()[static_cast<std::size_t>(v)];
        // -20 + 1 = -19 for all four corners. Without the turn the quad would keep its width along
        // x and reach from -20.5 to -19.5.
        EXPECT_NEAR(p.x, -19.0f, 1e-5f) << v;
    }
}

}  // namespace
