/*
 * Checks how road sections are cut into small quads and how walls are stored as outlines.
 * SubdividMesh splits one quad into four, and a road section ends up as sixteen, which is two
 * rounds of that split. Roads and walls go into separate vertex lists of one singleton, which the
 * fixture creates and destroys around each test.
 */
#include "draw/clDrawPrimitiveList.h"

#include <gtest/gtest.h>

namespace {

using stVertex = clDrawPrimitiveList::stVertex;

// The last parameter is the expected v coordinate; it is called w because v is already the vertex.
void ExpectVertex(stVertex const& v, float x, float y, float z, float u, float w) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, w);
}

class PrimitiveList : public ::testing::Test {
protected:
    void SetUp() override { new clDrawPrimitiveList(4096); }
    void TearDown() override { teSingleton<clDrawPrimitiveList>::destroyInstance(); }
    static clDrawPrimitiveList& list() { return *clDrawPrimitiveList::getInstance(); }
};

TEST(PrimitiveListSubdivision, AQuadSplitsIntoFourQuartersTurningTheSameWay) {
    stVertex const quad[4] = {{0, 0, 0, 0, 0}, {2, 0, 0, 1, 0}, {2, 0, 2, 1, 1}, {0, 0, 2, 0, 1}};
    stVertex out[16];
    // Each output quad takes four slots. New points are averages of the corners, in position and
    // texture coordinates alike: M01 is (1, 0, 0) with u 0.5, and the centre C is (1, 0, 1) with
    // (0.5, 0.5).
    clDrawPrimitiveList::SubdividMesh(out, quad);
    // V0, M01, C, M03
    ExpectVertex(out[0], 0, 0, 0, 0, 0);
    ExpectVertex(out[1], 1, 0, 0, 0.5f, 0);
    ExpectVertex(out[2], 1, 0, 1, 0.5f, 0.5f);
    ExpectVertex(out[3], 0, 0, 1, 0, 0.5f);
    // M03, C, M32, V3
    ExpectVertex(out[4], 0, 0, 1, 0, 0.5f);
    ExpectVertex(out[6], 1, 0, 2, 0.5f, 1);
    ExpectVertex(out[7], 0, 0, 2, 0, 1);
    // M01, V1, M12, C
    ExpectVertex(out[9], 2, 0, 0, 1, 0);
    ExpectVertex(out[10], 2, 0, 1, 1, 0.5f);
    // C, M12, V2, M32
    ExpectVertex(out[12], 1, 0, 1, 0.5f, 0.5f);
    ExpectVertex(out[14], 2, 0, 2, 1, 1);
    ExpectVertex(out[15], 1, 0, 2, 0.5f, 1);
}

TEST_F(PrimitiveList, ARoadSectionBecomesSixteenSquaresOfAQuarter) {
    clDrawPrimitiveList::stVector3 const corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    clDrawPrimitiveList::stVector2 const uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(list().entryRoad(corners, uv));
    auto const& road = list().roadVertices();
    // 16 quads x 4 vertices; shared corners are repeated, not indexed.
    ASSERT_EQ(road.size(), 64u);
    ExpectVertex(road[0], 0, 0, 0, 0, 0);
    ExpectVertex(road[1], 0.25f, 0, 0, 0.25f, 0);
    ExpectVertex(road[2], 0.25f, 0, 0.25f, 0.25f, 0.25f);
    ExpectVertex(road[3], 0, 0, 0.25f, 0, 0.25f);
    for (std::size_t q = 0; q < 16; ++q) {
        stVertex const& a = road[q * 4];
        // Corners 0 and 2 are diagonally opposite, so their differences in x and z are the two
        // side lengths: 1 halved twice is 0.25.
        stVertex const& c = road[q * 4 + 2];
        EXPECT_FLOAT_EQ(std::abs(c.x - a.x), 0.25f) << q;
        EXPECT_FLOAT_EQ(std::abs(c.z - a.z), 0.25f) << q;
    }
    EXPECT_EQ(list().textureSlot(), -1) << "no texture table was made";
}

TEST_F(PrimitiveList, WallsGrowTheirOwnListAndClearEmptiesBoth) {
    clDrawPrimitiveList::stVector3 const corners[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    clDrawPrimitiveList::stVector2 const uv[4] = {};
    list().entryRoad(corners, uv);
    EXPECT_TRUE(list().entryWall(corners));
    // Four corners plus the first one again, which closes the outline. Walls take no texture
    // coordinates, so theirs are 0.
    ASSERT_EQ(list().wallVertices().size(), 5u);
    EXPECT_EQ(list().roadVertices().size(), 64u);
    ExpectVertex(list().wallVertices()[4], 0, 0, 0, 0, 0);
    ExpectVertex(list().wallVertices()[2], 1, 1, 0, 0, 0);
    list().clear();
    EXPECT_TRUE(list().roadVertices().empty());
    EXPECT_TRUE(list().wallVertices().empty());
    // Clearing drops the vertices but keeps the storage. 4096 vertices hold 64 road sections of 64
    // vertices before the list has to grow.
    EXPECT_GE(list().roadVertices().capacity(), 4096u);
}

}  // namespace
