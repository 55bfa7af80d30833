/*
 * Checks the OpenGL calls and the stored lists of the buffer mesh against a recorder. A mesh gets
 * its attribute mask first, then the lists and runs that the mask allows; transfer uploads them,
 * setup enables arrays and sets pointers, and draw goes through the runs. Which client arrays are
 * on is remembered in g_mesh_attribute, which the meshes share, so the fixture resets it around
 * each test.
 */
#include "graphics/mesh/clMeshVBO.h"

#include "support/GLCallRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Meshes that talk to a recorder only; every test starts and ends with no client array enabled.
class MeshVBOTest : public ::testing::Test {
protected:
    // The cancel comes first because it may send calls of its own, which the clear then drops.
    void SetUp() override { clMeshVBO::forcibly_cancel(); rec->clear(); }
    void TearDown() override { clMeshVBO::forcibly_cancel(); }

    ScopedGLCallRecorder rec;
};

clVector3 TRIANGLE[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
clVector3 NORMALS[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
clVector2 UVS[3] = {{0, 0}, {1, 0}, {0, 1}};

TEST_F(MeshVBOTest, BlockLayoutPlacesTheListsOneAfterTheOther) {
    clMeshVBO mesh;
    ASSERT_EQ(mesh.setAttribute(clMeshVBO::ATTR_VERTEX | clMeshVBO::ATTR_NORMAL | clMeshVBO::ATTR_TEXTURE0), 1);
    EXPECT_EQ(mesh.setVertexList(TRIANGLE, 3), 1);
    EXPECT_EQ(mesh.setNormalList(NORMALS, 3), 1);
    EXPECT_EQ(mesh.setTextureList(0, UVS, 3), 1);
    EXPECT_EQ(mesh.addPrimitive(2, 3), 1);
    EXPECT_TRUE(mesh.transfer(true));
    // Three vertices of three 4-byte floats take 36 bytes, the normals as much and the texture
    // coordinates 3 * 2 * 4 = 24: 96 in all, with the lists at 0, 36 and 72.
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glGenBuffers", 1),
        GLCall("glBindBuffer", GL_ARRAY_BUFFER, 1),
        GLCall("glBufferData", GL_ARRAY_BUFFER, 96, GL_STATIC_DRAW),
        GLCall("glBufferSubData", GL_ARRAY_BUFFER, 0, 36),
        GLCall("glBufferSubData", GL_ARRAY_BUFFER, 36, 36),
        GLCall("glBufferSubData", GL_ARRAY_BUFFER, 72, 24),
        GLCall("glBindBuffer", GL_ARRAY_BUFFER, 0),
        GLCall("glFlush"),
    }));
    EXPECT_TRUE(mesh.getVertices().empty()) << "released after the upload";
    rec->clear();

    EXPECT_EQ(mesh.setup(), 1);
    EXPECT_EQ(mesh.draw(), 1);
    // The buffer is bound before the pointers are set, because each pointer takes its offset from
    // the buffer bound at that time. The client unit is selected before its coordinate array,
    // which is kept per unit.
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glEnableClientState", GL_VERTEX_ARRAY),
        GLCall("glEnableClientState", GL_NORMAL_ARRAY),
        GLCall("glBindBuffer", GL_ARRAY_BUFFER, 1),
        GLCall("glVertexPointer", 3, GL_FLOAT, 0, 0),
        GLCall("glNormalPointer", GL_FLOAT, 0, 36),
        GLCall("glClientActiveTexture", GL_TEXTURE0),
        GLCall("glTexCoordPointer", 2, GL_FLOAT, 0, 72),
        GLCall("glEnableClientState", GL_TEXTURE_COORD_ARRAY),
        GLCall("glDrawArrays", GL_TRIANGLES, 0, 3),
    }));
    rec->clear();
    mesh.clear();
    EXPECT_EQ(rec->calls(), (Calls{GLCallText("glDeleteBuffers", {FormatGLArg(1), "[1]"})}));
    EXPECT_EQ(mesh.getAttribute(), 0u);
    EXPECT_EQ(mesh.getVertexBuffer(), 0u);
}

TEST_F(MeshVBOTest, RunsFollowEachOtherAndALimitCutsEveryRun) {
    clMeshVBO mesh;
    mesh.setAttribute(clMeshVBO::ATTR_VERTEX);
    std::vector<clVector3> v(12);
    mesh.setVertexList(v.data(), 12);
    mesh.addPrimitive(2, 6);
    mesh.addPrimitive(2, 6);
    mesh.addPrimitive(9, 4);  // unknown code: points
    EXPECT_EQ(mesh.getRun(1).first, 6);
    EXPECT_EQ(mesh.getRun(2).mode, static_cast<GLenum>(GL_POINTS));
    EXPECT_EQ(mesh.getElementTotal(), 16);
    mesh.transfer(false);
    rec->clear();
    // The limit holds for each run, not for the sum, so both triangle runs give 4 vertices from
    // their own starts.
    mesh.draw(4);
    // The points run would reach past the 12 vertices uploaded: it is left out.
    EXPECT_EQ(rec->calls(), (Calls{GLCall("glDrawArrays", GL_TRIANGLES, 0, 4),
                                   GLCall("glDrawArrays", GL_TRIANGLES, 6, 4)}));
    rec->clear();
    mesh.draw();
    EXPECT_EQ(rec->calls(), (Calls{GLCall("glDrawArrays", GL_TRIANGLES, 0, 6),
                                   GLCall("glDrawArrays", GL_TRIANGLES, 6, 6)}));
}

TEST_F(MeshVBOTest, ColoursBecomeClampedTruncatedBytes) {
    clMeshVBO rgb;
    rgb.setAttribute(clMeshVBO::ATTR_COLOR);
    clVector3 c{1.2f, 0.5f, -0.1f};
    EXPECT_EQ(rgb.setColorList(&c, 1), 1);
    // 1.2 is clamped to 1 and -0.1 to 0; 0.5 * 255 = 127.5 is cut to 127, not rounded.
    EXPECT_EQ(rgb.getColors(), (std::vector<std::uint8_t>{255, 127, 0}));

    clMeshVBO rgba;
    rgba.setAttribute(clMeshVBO::ATTR_COLOR);
    clColorRGBA cols[2] = {{0.0f, 1.0f, 0.25f, 0.5f}, {1, 1, 1, 1}};
    unsigned short idx[2] = {1, 0};
    EXPECT_EQ(rgba.setColorList(cols, 2, idx, 2), 1);
    // The index list {1, 0} puts the white colour first. 0.25 * 255 = 63.75 becomes 63.
    EXPECT_EQ(rgba.getColors(), (std::vector<std::uint8_t>{255, 255, 255, 255, 0, 255, 63, 127}));
    EXPECT_EQ(rgba.setColorList(&c, 1), 0) << "three components after four are refused";
}

TEST_F(MeshVBOTest, ListsTheMaskLacksAndBadArgumentsAreRefused) {
    clMeshVBO mesh;
    EXPECT_EQ(mesh.addPrimitive(2, 3), 0) << "no mask yet";
    int counts[2] = {3, 3};
    EXPECT_EQ(mesh.addPrimitive(2, counts, 2), 0);
    // The bits of the texture units follow each other, so this is unit 7, the last one accepted.
    ASSERT_EQ(mesh.setAttribute(clMeshVBO::ATTR_VERTEX | (clMeshVBO::ATTR_TEXTURE0 << 7)), 1);
    // The first mask stays: a second one is refused as a whole, not merged.
    EXPECT_EQ(mesh.setAttribute(clMeshVBO::ATTR_NORMAL), 0);
    EXPECT_EQ(mesh.getAttribute(), clMeshVBO::ATTR_VERTEX | (clMeshVBO::ATTR_TEXTURE0 << 7));
    EXPECT_EQ(mesh.setNormalList(NORMALS, 3), 0);
    EXPECT_TRUE(mesh.getNormals().empty());
    EXPECT_EQ(mesh.setIndexList(nullptr, 0), 0);
    EXPECT_EQ(mesh.setTextureList(0, UVS, 3), 0) << "unit 0 is not in the mask";
    EXPECT_EQ(mesh.setTextureList(8, UVS, 3), 0);
    EXPECT_EQ(mesh.setTextureList(-1, UVS, 3), 0);
    EXPECT_EQ(mesh.setTextureList(40, UVS, 3), 0);
    EXPECT_EQ(mesh.setTextureList(7, UVS, 3), 1);
    unsigned short outside[2] = {0, 3};
    // Index 0 is valid, yet nothing of the list is stored once 3 is found outside 0 to 2.
    EXPECT_EQ(mesh.setVertexList(TRIANGLE, 3, outside, 2), 0) << "index 3 of a 3-element source";
    EXPECT_TRUE(mesh.getVertices().empty());
    unsigned short inside[2] = {2, 0};
    EXPECT_EQ(mesh.setVertexList(TRIANGLE, 3, inside, 2), 1);
    // Index 2 comes first, so the first stored vertex is {0, 1, 0}.
    EXPECT_EQ(mesh.getVertices()[0].y, 1.0f);
    EXPECT_EQ(mesh.addPrimitive(2, -4), 0);
    EXPECT_EQ(mesh.addPrimitive(1, counts, 2), 1);
    EXPECT_EQ(mesh.getRunCount(), 2);
}

TEST_F(MeshVBOTest, MeshesWithTheSameMaskSwitchNoArrays) {
    clMeshVBO a;
    clMeshVBO b;
    for (clMeshVBO* m : {&a, &b}) {
        m->setAttribute(clMeshVBO::ATTR_VERTEX | clMeshVBO::ATTR_NORMAL | clMeshVBO::ATTR_COLOR);
        m->setVertexList(TRIANGLE, 3);
        m->setNormalList(NORMALS, 3);
        clVector3 cols[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        m->setColorList(cols, 3);
        m->addPrimitive(2, 3);
        m->transfer(true);
    }
    a.setup();
    rec->clear();
    EXPECT_EQ(b.setup(), 1);
    EXPECT_EQ(rec->count("glEnableClientState"), 0);
    EXPECT_EQ(rec->count("glDisableClientState"), 0);
    // The pointers still have to be set, since b has a buffer of its own.
    EXPECT_EQ(rec->count("glColorPointer"), 1);
    EXPECT_EQ(g_mesh_attribute, clMeshVBO::ATTR_VERTEX | clMeshVBO::ATTR_NORMAL | clMeshVBO::ATTR_COLOR);

    // A mesh that was never transferred switches everything off and is not drawn.
    clMeshVBO empty;
    empty.setAttribute(clMeshVBO::ATTR_VERTEX);
    rec->clear();
    EXPECT_EQ(empty.setup(), 0);
    // The arrays to switch off are those g_mesh_attribute remembers from b, so the disables match
    // that mask and not the mask of this mesh.
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glBindBuffer", GL_ARRAY_BUFFER, 0),
        GLCall("glDisableClientState", GL_VERTEX_ARRAY),
        GLCall("glDisableClientState", GL_NORMAL_ARRAY),
        GLCall("glDisableClientState", GL_COLOR_ARRAY),
        GLCall("glClientActiveTexture", GL_TEXTURE0),
    }));
    EXPECT_EQ(g_mesh_attribute, 0u);
}

TEST_F(MeshVBOTest, IndexedMeshesDrawElementsAndRefuseIndicesPastTheVertices) {
    clMeshVBO mesh;
    mesh.setAttribute(clMeshVBO::ATTR_VERTEX | clMeshVBO::ATTR_INDEX);
    mesh.setVertexList(TRIANGLE, 3);
    unsigned short idx[6] = {0, 1, 2, 2, 1, 0};
    mesh.setIndexList(idx, 6);
    mesh.addPrimitive(2, 3);
    mesh.addPrimitive(2, 3);
    EXPECT_TRUE(mesh.isIndexed());
    EXPECT_TRUE(mesh.transfer(false));
    rec->clear();
    EXPECT_EQ(mesh.setup(), 1);
    mesh.draw();
    Calls const& calls = rec->calls();
    // size() is unsigned, so with fewer than three calls the subtractions below would wrap around.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3], GLCall("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 2));
    EXPECT_EQ(calls[calls.size() - 2], GLCall("glDrawElements", GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0));
    // The second run starts at index 3, which is 3 * 2 = 6 bytes into the buffer of unsigned
    // shorts.
    EXPECT_EQ(calls[calls.size() - 1], GLCall("glDrawElements", GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 6));

    clMeshVBO bad;
    bad.setAttribute(clMeshVBO::ATTR_VERTEX | clMeshVBO::ATTR_INDEX);
    bad.setVertexList(TRIANGLE, 3);
    // 300 points past the three vertices, which would make OpenGL read outside the vertex buffer.
    unsigned short wild[3] = {0, 1, 300};
    bad.setIndexList(wild, 3);
    bad.addPrimitive(2, 3);
    EXPECT_FALSE(bad.transfer(true));
    EXPECT_EQ(bad.getIndexBuffer(), 0u);
    EXPECT_EQ(bad.setup(), 0) << "without its index buffer the mesh is not drawn";
}

TEST_F(MeshVBOTest, Transfer2RewritesOnlyTheChosenListsAtTheirOffsets) {
    clMeshVBO mesh;
    mesh.setAttribute(clMeshVBO::ATTR_VERTEX | clMeshVBO::ATTR_NORMAL | clMeshVBO::ATTR_COLOR);
    mesh.setVertexList(TRIANGLE, 3);
    mesh.setNormalList(NORMALS, 3);
    clColorRGBA cols[3] = {};
    mesh.setColorList(cols, 3);
    mesh.addPrimitive(2, 3);
    // The lists are kept on the mesh, because transfer2 reads them again.
    mesh.transfer(false);
    rec->clear();
    EXPECT_TRUE(mesh.transfer2(clMeshVBO::ATTR_NORMAL | clMeshVBO::ATTR_COLOR, 2));
    // Two normals are 24 bytes and two colours of four bytes 8. The offsets stay those of the full
    // three-element lists, 36 and 72, and no glBufferData means the storage is reused.
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glBindBuffer", GL_ARRAY_BUFFER, 1),
        GLCall("glBufferSubData", GL_ARRAY_BUFFER, 36, 24),
        GLCall("glBufferSubData", GL_ARRAY_BUFFER, 72, 8),
        GLCall("glBindBuffer", GL_ARRAY_BUFFER, 0),
    }));
    rec->clear();
    // A count of -1 takes the whole list: 3 * 12 = 36 bytes.
    mesh.transfer2(clMeshVBO::ATTR_VERTEX, -1);
    EXPECT_EQ(rec->named("glBufferSubData"), (Calls{GLCall("glBufferSubData", GL_ARRAY_BUFFER, 0, 36)}));
}

TEST_F(MeshVBOTest, ShadowSetupUsesTheVertexArrayAlone) {
    clMeshVBO mesh;
    mesh.setAttribute(clMeshVBO::ATTR_VERTEX | clMeshVBO::ATTR_NORMAL | clMeshVBO::ATTR_TEXTURE0);
    mesh.setVertexList(TRIANGLE, 3);
    mesh.setNormalList(NORMALS, 3);
    mesh.setTextureList(0, UVS, 3);
    mesh.addPrimitive(2, 3);
    mesh.transfer(true);
    mesh.setup();
    rec->clear();
    EXPECT_EQ(mesh.setupShadow(), 1);
    // The vertex array is on already from setup, so only the other two are switched off and the
    // vertex pointer set again.
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glDisableClientState", GL_NORMAL_ARRAY),
        GLCall("glClientActiveTexture", GL_TEXTURE0),
        GLCall("glDisableClientState", GL_TEXTURE_COORD_ARRAY),
        GLCall("glBindBuffer", GL_ARRAY_BUFFER, 1),
        GLCall("glVertexPointer", 3, GL_FLOAT, 0, 0),
    }));
    // The remembered mask gets the index bit although this mesh has no index list; none of the
    // calls above belongs to that bit.
    EXPECT_EQ(g_mesh_attribute, clMeshVBO::ATTR_VERTEX | clMeshVBO::ATTR_INDEX);
}

}  // namespace
