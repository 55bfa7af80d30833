/*
 * Checks what a mesh puts into its GL vertex buffer, which bones it keeps matrices for, and when a
 * draw call queues it. Each test describes a mesh and a material in memory; Build writes them to a
 * model file and loads that file through clDrawObject, and Floats reads the buffer back at the
 * offsets clMeshVBO reports. Because the streams are made during that load, configuration switches
 * have to be set before Build is called. The mesh Build returns belongs to m_object and lives
 * until the next Build or TearDown.
 */
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawMeshAnim.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "support/GLTestWindow.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <vector>

namespace {

using nsDrawTest::clDrawEnvironment;
using nsToolkit::stMaterialDesc;
using nsToolkit::stMeshDesc;
using nsToolkit::stModelDesc;

class clDrawMeshBuffers : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_environment = std::make_unique<clDrawEnvironment>();
    }
    void TearDown() override {
        // The object goes first, while the environment it was loaded in still exists, and both are
        // gone before the base fixture tears down.
        m_object.reset();
        m_environment.reset();
        GLTest::TearDown();
    }

    // The model holds one top node with one mesh, so the result is mesh 0 of top node 0. A second
    // call replaces m_object and leaves earlier references dangling.
    clDrawMesh& Build(stMeshDesc const& mesh, stMaterialDesc const& material, bool animated = false,
                      std::vector<std::string> const& textures = {}) {
        stModelDesc model;
        model.materials = {material};
        model.textures = textures;
        nsToolkit::stNodeDesc node = nsDrawTest::MakeNode("node");
        node.meshes = {mesh};
        model.topNodes = {node};
        std::string const path = m_environment->writeModel("mesh.mdl", model);
        m_object = std::make_unique<clDrawObject>(path.c_str(), animated, false, false, COURSE_ID_NONE);
        return *m_object->getTopNode(0)->getMesh(0);
    }

    // n floats of the mesh's vertex buffer from byte offset on.
    static std::vector<float> Floats(clDrawMesh const& mesh, GLsizeiptr offset, int n) {
        std::vector<float> out(static_cast<std::size_t>(n));
        glBindBuffer(GL_ARRAY_BUFFER, mesh.getVBO().getVertexBuffer());
        // The offset counts bytes but n counts floats, hence the multiplication. A range past the
        // end of the buffer makes GL record an error and write nothing.
        glGetBufferSubData(GL_ARRAY_BUFFER, offset, n * static_cast<GLsizeiptr>(sizeof(float)), out.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return out;
    }

    std::unique_ptr<clDrawEnvironment> m_environment;
    std::unique_ptr<clDrawObject> m_object;
};

// Two triangles meet at vertex 0: one of area 2 in the z = 0 plane, one of area 0.5 in the x = 0
// plane whose texture coordinates are all equal; a third has two equal corners.
stMeshDesc Corner() {
    stMeshDesc mesh;
    mesh.positions = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0, 1, 5, 5, 5, 5, 5, 5, 6, 5, 5};
    mesh.texCoords = {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    // The edge cross products are (0, 0, 4) for triangle 0-1-2 and (1, 0, 0) for 0-3-4, so their
    // unnormalised sum at vertex 0 is (1, 0, 4), already weighted by area. Vertices 5 and 6
    // coincide, which makes the third cross product zero.
    mesh.indices = {0, 1, 2, 0, 3, 4, 5, 6, 7};
    return mesh;
}

TEST_F(clDrawMeshBuffers, ANormalMapGetsAreaWeightedNormalsAndTangents) {
    clConfig::getInstance()->USE_DRAW_SHADER = true;  // materials load normal maps only then
    stMaterialDesc bumpy;
    bumpy.textures[4] = 0;  // named (the file need not load for the streams to be made)
    clDrawMesh const& mesh = Build(Corner(), bumpy, false, {"bumps.dds"});
    clMeshVBO const& vbo = mesh.getVBO();
    EXPECT_EQ(vbo.getAttribute(), 0x1u | 0x8u | 0x2u | 0x20u | 0x400u);

    std::vector<float> const normals = Floats(mesh, vbo.getNormalOffset(), 8 * 3);
    float const s = 1.0f / std::sqrt(17.0f);
    EXPECT_NEAR(normals[0], s, 1e-6);  // (1, 0, 4) / sqrt(17): the larger triangle weighs more
    EXPECT_NEAR(normals[1], 0.0f, 1e-6);
    EXPECT_NEAR(normals[2], 4 * s, 1e-6);
    // Vertices 1 and 3 belong to one triangle each and so keep its unit normal: +z for vertex 1,
    // +x for vertex 3.
    EXPECT_FLOAT_EQ(normals[3 * 1 + 2], 1.0f);
    EXPECT_FLOAT_EQ(normals[3 * 3 + 0], 1.0f);
    // A zero sum has no direction, and dividing it by its length would store NaN, which this
    // comparison would catch.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(normals[3 * 5 + k], 0.0f) << "a degenerate triangle's normal stays zero";
    }

    std::vector<float> const tangents = Floats(mesh, vbo.getTexCoordOffset(5), 8 * 4);
    // Tangents take four floats per vertex, so vertex 1 starts at 4 and vertex 3 at 12. In the
    // first triangle u grows along x, which gives (1, 0, 0).
    std::vector<float> const v1(tangents.begin() + 4, tangents.begin() + 8);
    EXPECT_EQ(v1, (std::vector<float>{1, 0, 0, 1}));
    std::vector<float> const v3(tangents.begin() + 12, tangents.begin() + 16);
    EXPECT_EQ(v3, (std::vector<float>{0, 1, 0, 1})) << "equal coordinates: the identity texture frame";
    // This also covers vertices 5 to 7, whose triangle has no area.
    for (float const value : tangents) {
        EXPECT_TRUE(std::isfinite(value));
    }
}

TEST_F(clDrawMeshBuffers, WithoutIndexMeshesEveryStreamIsExpandedThroughTheIndices) {
    clConfig::getInstance()->USE_INDEX_MESH = false;
    stMeshDesc quad = nsDrawTest::MakeQuadMesh(1.0f, 0, {1, 0, 0, 1});
    clDrawMesh const& mesh = Build(quad, stMaterialDesc{});
    clMeshVBO const& vbo = mesh.getVBO();
    EXPECT_FALSE(vbo.isIndexed());
    EXPECT_EQ(vbo.getIndexBuffer(), 0u);
    // Two triangles of three corners: the quad's four vertices become six, with corners 0 and 2
    // stored twice.
    EXPECT_EQ(vbo.getElementTotal(), 6);
    std::vector<float> const positions = Floats(mesh, vbo.getVertexOffset(), 6 * 3);
    // Corners 0, 1, 2, 0, 2, 3 of the quad.
    EXPECT_EQ(positions[3 * 3 + 0], -1.0f);
    EXPECT_EQ(positions[3 * 5 + 0], -1.0f);
    EXPECT_EQ(positions[3 * 5 + 1], 1.0f);
    // Element 4 is corner 2 again, so its texture coordinates must be that corner's (1, 1).
    std::vector<float> const uvs = Floats(mesh, vbo.getTexCoordOffset(0), 6 * 2);
    EXPECT_EQ(uvs[2 * 4 + 0], 1.0f);
    EXPECT_EQ(uvs[2 * 4 + 1], 1.0f);
}

TEST_F(clDrawMeshBuffers, SkinStreamsCarrySixWeightsAndThePaletteFollowsTheMask) {
    stMeshDesc skin = nsDrawTest::MakeQuadMesh(1.0f, 0);
    skin.boneCount = 7;
    // Seven bits are set, matching boneCount, and the palette has one slot per set bit in
    // ascending order.
    skin.boneMask = 0xA4 | 0x1 | 0x100 | 0x800 | 0x4000;  // bits 0, 2, 5, 7, 8, 11, 14
    for (int plane = 0; plane < 7; ++plane) {
        for (int v = 0; v < 4; ++v) {
            // Weights are stored plane after plane, and each value names its place: plane 3 of
            // vertex 2 is 0.4 + 0.02 = 0.42. A mix-up of planes and vertices therefore shows in
            // the numbers.
            skin.weights.push_back(static_cast<float>(plane + 1) * 0.1f + static_cast<float>(v) * 0.01f);
        }
    }
    // The reference cast throws if the animated flag did not produce a clDrawMeshAnim, which fails
    // the test at once.
    auto& mesh = dynamic_cast<clDrawMeshAnim&>(Build(skin, stMaterialDesc{}, true));
    clMeshVBO const& vbo = mesh.getVBO();
    EXPECT_NE(vbo.getAttribute() & 0x1800u, 0u);
    std::vector<float> const first = Floats(mesh, vbo.getTexCoordOffset(7), 4 * 4);
    std::vector<float> const second = Floats(mesh, vbo.getTexCoordOffset(6), 4 * 2);
    EXPECT_FLOAT_EQ(first[4 * 2 + 0], 0.12f);  // vertex 2, planes 0 to 3
    EXPECT_FLOAT_EQ(first[4 * 2 + 3], 0.42f);
    EXPECT_FLOAT_EQ(second[2 * 2 + 0], 0.52f);  // vertex 2, planes 4 and 5
    EXPECT_FLOAT_EQ(second[2 * 2 + 1], 0.62f);

    ASSERT_EQ(mesh.getBoneCount(), 7);
    std::vector<int> bones;
    for (int slot = 0; slot < mesh.getBoneCount(); ++slot) {
        bones.push_back(mesh.getBoneIndex(slot));
        EXPECT_EQ(mesh.getPalette(slot), clMatrix44f::Identity());
    }
    EXPECT_EQ(bones, (std::vector<int>{0, 2, 5, 7, 8, 11, 14}));
    clMatrix44f moved = clMatrix44f::Identity();
    moved[12] = 3.0f;
    mesh.setBone(moved.data(), 3);  // not in the mask
    mesh.setBone(moved.data(), 35);  // bit 3 again (35 mod 32), still no slot
    for (int slot = 0; slot < mesh.getBoneCount(); ++slot) {
        EXPECT_EQ(mesh.getPalette(slot), clMatrix44f::Identity());
    }
    // Bone 11 is the sixth set bit of the mask, so its matrix lands in slot 5.
    mesh.setBone(moved.data(), 11);
    EXPECT_EQ(mesh.getPalette(5), moved);
}

TEST_F(clDrawMeshBuffers, AMeshDrawnWithAlphaZeroIsNeitherDrawnNorQueued) {
    stMaterialDesc glass;
    glass.flags = 0x1;
    clDrawMesh& mesh = Build(nsDrawTest::MakeQuadMesh(1.0f, 0), glass);
    m_environment->setupView(GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    clMatrix44f inFront = clMatrix44f::Identity();
    // The quad is placed in front of the viewer, so that an empty queue can be put down to alpha
    // alone.
    inFront[14] = -5.0f;
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_MODEL, inFront);
    clDrawManager& manager = *clDrawManager::getInstance();
    mesh.draw(true, 0.0f, clVector3f());
    EXPECT_EQ(manager.getAlphaMeshCount(), 0);
    mesh.draw(true, 1.0f, clVector3f());
    EXPECT_EQ(manager.getAlphaMeshCount(), 1);
    // The queued entry is removed before the same mesh is drawn directly.
    manager.clrAlphaMesh();
    mesh.draw(false, 1.0f, clVector3f());  // translucent, drawn at once
    EXPECT_EQ(manager.getCurrentMaterial(), mesh.getMaterial());
    // The material is still current after the direct draw, so it is cancelled before TearDown
    // destroys the object.
    manager.cancelCurrentMaterial();
    clMeshVBO::forcibly_cancel();
}

}  // namespace
