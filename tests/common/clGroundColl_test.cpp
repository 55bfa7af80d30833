/*
 * Builds small ground files in memory and checks how they are parsed, refused and queried for
 * heights, walls and collision responses. The toolkit gives a file as a string, Bytes turns it
 * into a byte vector, mapping fills a view that points into that vector, and setGround installs
 * the view for the static queries and the clGroundColl objects. The installed layers are shared by
 * the whole process, so a test has to clear them before its view and bytes go away. In the
 * movement tests an object keeps its previous and current position, chkWall tests the step between
 * them, and reflect or stop then corrects the current one.
 */
#include "common/clGroundColl.h"

#include "common/clPlaneHitManager.h"

#include "toolkit/GroundFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The string is binary and may hold zero bytes, so it is copied by its iterators, which go by its
// size and not by a terminator.
std::vector<uint8_t> Bytes(std::string const& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Writes the low byte first whatever the byte order of the host: 1000000 (0x000F4240) is stored as
// 40 42 0F 00. at() throws on an offset past the end, so a mistaken offset stops the test instead
// of writing outside the vector.
void PutU32(std::vector<uint8_t>& file, std::size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        file.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Joins the four bytes low byte first and copies the bits into the float, since reading through a
// cast pointer would break the aliasing rules and could be misaligned. The caller has to keep
// offset + 4 within the file.
float GetF32(std::vector<uint8_t> const& file, std::size_t offset) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<uint32_t>(file[offset + i]) << (8 * i);
    }
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(GroundColl, AGeneratedFlatGroundIsAcceptedWithItsGrid) {
    std::vector<uint8_t> const file = Bytes(nsToolkit::MakeFlatGroundFile(50.0f, 3.0f));
    // 300 bytes in all: a 44-byte header, two 16-byte table entries (the single cell and the entry
    // that ends the table) and two 112-byte faces.
    ASSERT_EQ(file.size(), 44u + 2 * 16 + 2 * 112);
    stGroundCollFile view;
    std::string error;
    ASSERT_TRUE(clGroundColl::mapping(file, &view, &error)) << error;
    EXPECT_EQ(view.nx, 1);
    EXPECT_EQ(view.nz, 1);
    EXPECT_EQ(view.cellTable, 44u);
    // The view borrows the bytes instead of copying them, so the vector must outlive the view and
    // must not be resized while the view is in use.
    EXPECT_EQ(view.data, file.data());
    // The first face's plane is y = 3.
    std::size_t const face = 44 + 32;
    // The plane's four floats are the last 16 bytes of the 112-byte face, so +100 is the factor of
    // y and +108 the constant: 1 * y - 3 = 0 gives y = 3.
    EXPECT_FLOAT_EQ(GetF32(file, face + 100), 1.0f);
    EXPECT_FLOAT_EQ(GetF32(file, face + 108), -3.0f);
}

TEST(GroundColl, DamagedFilesAreRefusedWithAReason) {
    std::vector<uint8_t> const good = Bytes(nsToolkit::MakeFlatGroundFile(50.0f, 0.0f));
    struct stCase {
        char const* name;
        std::vector<uint8_t> file;
    };
    std::vector<stCase> cases;
    cases.push_back({"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 43)});
    cases.push_back({"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    std::vector<uint8_t> table = good;
    // 0xFFFFFFF0 plus the 32 bytes of the table wraps to 16 in 32-bit arithmetic, so this file is
    // refused only by a bounds check that does not wrap.
    PutU32(table, 40, 0xFFFFFFF0u);
    cases.push_back({"cell table past the end", table});
    std::vector<uint8_t> faces = good;
    PutU32(faces, 48, 1000000);  // face count of the cell
    cases.push_back({"face count past the end", faces});
    std::vector<uint8_t> grid = good;
    // 0x7FFFFFFF squared wraps to 1 in 32 bits, which is the true cell count of this file. A cell
    // count worked out in 32 bits would therefore look right here.
    PutU32(grid, 0, 0x7FFFFFFFu);
    PutU32(grid, 4, 0x7FFFFFFFu);
    cases.push_back({"huge grid", grid});
    std::vector<uint8_t> unterminated = good;
    // Byte 60 is 44 + 16, the first word of the second table entry, the one that closes the table
    // behind the single cell.
    PutU32(unterminated, 60, 7);
    cases.push_back({"table without its end", unterminated});
    for (stCase const& c : cases) {
        stGroundCollFile view;
        std::string error;
        EXPECT_FALSE(clGroundColl::mapping(c.file, &view, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // A refused file must leave the view empty, so that a caller who overlooks the result does
        // not hold a pointer into bad data.
        EXPECT_EQ(view.data, nullptr) << c.name;
    }
}

}  // namespace

namespace {

using nsToolkit::stGroundFaceSpec;
using nsToolkit::stGroundFileSpec;
using nsToolkit::stGroundWallSpec;
using Layer = clGroundColl::emGroundLayerId;

// Gives the three corners the same y, which makes the triangle level, and leaves the plane to
// MakeGroundFace. wallEdges is a mask in which 1u marks edge 0 as a wall; 0 leaves the triangle
// without walls.
stGroundFaceSpec Flat(float x0, float z0, float x1, float z1, float x2, float z2, float y,
                      int32_t attribute = 0, uint32_t wallEdges = 0) {
    float const v[3][3] = {{x0, y, z0}, {x1, y, z1}, {x2, y, z2}};
    return nsToolkit::MakeGroundFace(v, attribute, wallEdges);
}

// A 4 x 4 grid of 10-unit cells over x and z from -20 to 20:
// - cell (2, 2), x and z 0..10: one level triangle at y 0 with its right angle at the origin;
// - around (-15, -15): two stacked level triangles at heights 3 and 7, and around (-15, -5) two
//   at heights 3 and 6;
// - row 3 (z 10..20): a level triangle at y 1 reaching out to x -40, beyond the grid's edge;
// - cell (3, 0), x 10..20, z -20..-10: level ground at y 0 (two triangles) crossed by a block
//   wall along x = 15, and a wall face (attribute -2) with its edge 0 a wall.
stGroundFileSpec Fixture() {
    stGroundFileSpec spec;
    spec.nx = 4;
    spec.nz = 4;
    spec.cellX = 10.0f;
    spec.cellZ = 10.0f;
    // The offset is added before the division by the cell size: x -20 gives (-20 + 20) / 10 = 0,
    // the start of column 0, and x 5 gives 2.5, column 2.
    spec.offsetX = 20.0f;
    spec.offsetZ = 20.0f;
    spec.faces.push_back(Flat(0, 0, 10, 0, 0, 10, 0.0f, 1));
    for (float h : {3.0f, 7.0f}) {
        // The attribute repeats the height, so the attribute a query returns tells which face of
        // the stack it chose. The lower face goes in first, which keeps "first face" (3) apart
        // from "highest face" (7) in the tests.
        spec.faces.push_back(Flat(-19, -19, -11, -19, -19, -11, h, static_cast<int32_t>(h)));
    }
    for (float h : {3.0f, 6.0f}) {
        spec.faces.push_back(Flat(-19, -9, -11, -9, -19, -1, h, static_cast<int32_t>(h)));
    }
    spec.faces.push_back(Flat(-40, 11, -19, 11, -40, 30, 1.0f, 4));
    spec.faces.push_back(Flat(10, -20, 20, -20, 10, -10, 0.0f, 5));
    spec.faces.push_back(Flat(20, -20, 20, -10, 10, -10, 0.0f, 5));
    spec.faces.push_back(Flat(-9, 1, -1, 1, -9, 9, 2.0f, -2, 1u));
    spec.walls.push_back(stGroundWallSpec{15, -20, 15, -10});
    return spec;
}

// Installs one view of the fixture ground as both layers, so a test that needs an absent layer has
// to call setGround again itself. The bytes and the view are members because the installed layers
// point at them for the whole test.
class GroundQueries : public ::testing::Test {
protected:
    void SetUp() override {
        file = Bytes(nsToolkit::MakeGroundFile(Fixture()));
        std::string error;
        ASSERT_TRUE(clGroundColl::mapping(file, &view, &error)) << error;
        clGroundColl::setGround(&view, &view);
    }
    // The layers are cleared while file and view still exist, since members are destroyed only
    // after TearDown. The plane manager goes too: polygons added by createWall would otherwise
    // still answer chk2Point in a later test.
    void TearDown() override {
        clGroundColl::setGround(nullptr, nullptr);
        teSingleton<clPlaneHitManager>::destroyInstance();
    }

    // Must stay unchanged after SetUp, because view.data points into this vector.
    std::vector<uint8_t> file;
    stGroundCollFile view;
};

TEST_F(GroundQueries, PointQueriesFindTheFirstFaceUnderThePoint) {
    struct stCase {
        char const* name;
        float x, z;
        bool found;
        float height;
        uint32_t attribute;
    };
    // Edges count as inside: 5 + 5 = 10 lies on the slanted edge from (10, 0) to (0, 10), 6 + 6 =
    // 12 lies beyond it. The corner at x 10 falls in column (10 + 20) / 10 = 3, so the face must
    // also be found from the cell next to its own. Before the grid the column is cut toward zero:
    // x -25 gives -0.5 and so column 0, while x -35 gives -1.5 and so -1, which is outside
    // although the triangle reaches that far.
    stCase const cases[] = {
        {"inside", 2.0f, 3.0f, true, 0.0f, 1},
        {"on the bounding rectangle and an edge", 0.0f, 5.0f, true, 0.0f, 1},
        {"on the slanted edge", 5.0f, 5.0f, true, 0.0f, 1},
        {"on a corner", 10.0f, 0.0f, true, 0.0f, 1},
        {"beyond the slanted edge", 6.0f, 6.0f, false, 0.0f, 0},
        {"first of two stacked faces", -15.0f, -15.0f, true, 3.0f, 3},
        {"half a cell before the grid is column 0", -25.0f, 15.0f, true, 1.0f, 4},
        {"one and a half cells before the grid is outside", -35.0f, 15.0f, false, 0.0f, 0},
        {"past the far edge", 21.0f, 5.0f, false, 0.0f, 0},
    };
    for (stCase const& c : cases) {
        stVector3 const point{c.x, 10.0f, c.z};
        // No case expects -1 or 99 as an answer, so finding them afterwards shows that a failed
        // query wrote nothing.
        float height = -1.0f;
        stVector3 normal{};
        uint32_t attribute = 99;
        bool const found = clGroundColl::chkPoint(clGroundColl::LAYER_HIT, &point, &height,
                                                  &normal, &attribute);
        EXPECT_EQ(found, c.found) << c.name;
        if (c.found) {
            EXPECT_FLOAT_EQ(height, c.height) << c.name;
            EXPECT_EQ(attribute, c.attribute) << c.name;
            EXPECT_FLOAT_EQ(normal.y, 1.0f) << c.name;
        } else {
            EXPECT_EQ(height, -1.0f) << c.name << ": outputs stay as they were";
            EXPECT_EQ(attribute, 99u) << c.name;
        }
    }
}

// The query first raises the point by the margin, then takes the highest face at or below it. If
// there is none, it takes the nearest face above and reports that through the fallback flag. With
// y 5 and margin 2 the limit is 7, so the face at 6 wins over the one at 3; with margin 0 the
// limit stays 5 and 3 is the answer.
TEST_F(GroundQueries, HeightDifferenceTakesTheHighestSurfaceBelowOrFallsBackToTheNearestAbove) {
    struct stCase {
        float z;  // -15: faces at 3 and 7; -5: faces at 3 and 6
        float y, margin;
        float height;
        bool fallback;
        uint32_t attribute;
    };
    stCase const cases[] = {
        {-15.0f, 10.0f, 0.0f, 7.0f, false, 7},  // both below: the higher
        {-15.0f, 5.0f, 0.0f, 3.0f, false, 3},   // 7 above
        {-15.0f, 1.0f, 0.0f, 3.0f, true, 3},    // both above: the nearer, as a fallback
        {-15.0f, 7.0f, 0.0f, 7.0f, false, 7},   // exactly on a face
        {-5.0f, 5.0f, 2.0f, 6.0f, false, 6},    // raised to 7: the face at 6 is below it
        {-5.0f, 5.0f, 0.0f, 3.0f, false, 3},
    };
    for (stCase const& c : cases) {
        stVector3 const point{-15.0f, c.y, c.z};
        float height = 0.0f;
        uint32_t attribute = 0;
        // Starts as the opposite of the expected value, so a query that leaves the flag unwritten
        // fails the check.
        bool fallback = !c.fallback;
        ASSERT_TRUE(clGroundColl::chkPointHeightDifference(clGroundColl::LAYER_HIT, &point,
                                                           c.margin, &height, nullptr,
                                                           &attribute, &fallback))
            << "y " << c.y << " margin " << c.margin;
        EXPECT_FLOAT_EQ(height, c.height) << "y " << c.y << " margin " << c.margin;
        EXPECT_EQ(fallback, c.fallback) << "y " << c.y << " margin " << c.margin;
        EXPECT_EQ(attribute, c.attribute) << "y " << c.y << " margin " << c.margin;
    }
    // No face under the point: false, the height marked as none found, the fallback cleared.
    stVector3 const bare{6.0f, 0.0f, 6.0f};
    float height = 0.0f;
    bool fallback = true;
    EXPECT_FALSE(clGroundColl::chkPointHeightDifference(clGroundColl::LAYER_HIT, &bare, 2.0f,
                                                        &height, nullptr, nullptr, &fallback));
    // The layer exists but has no face at (6, 6), and the height is overwritten with -100000,
    // where chkPoint would have left it alone. A caller must test the result before using the
    // height.
    EXPECT_EQ(height, -100000.0f);
    EXPECT_FALSE(fallback);
}

TEST_F(GroundQueries, AMissingLayerOrAnUnknownLayerAnswersFalseAndLeavesTheOutputs) {
    // Takes away the second layer only. In the loop below, 1 is then a layer without a ground,
    // while 2 and -1 are no layers at all.
    clGroundColl::setGround(&view, nullptr);
    stVector3 const point{2.0f, 10.0f, 3.0f};
    float height = 42.0f;
    // Starts true to show that the flag is cleared even when there is no layer to search. The
    // height, in contrast, stays at 42 and is not set to -100000.
    bool fallback = true;
    EXPECT_TRUE(clGroundColl::chkPoint(clGroundColl::LAYER_HIT, &point, &height, nullptr, nullptr));
    height = 42.0f;
    for (int layer : {1, 2, -1}) {
        EXPECT_FALSE(clGroundColl::chkPoint(static_cast<Layer>(layer), &point, &height, nullptr,
                                            nullptr));
        EXPECT_FALSE(clGroundColl::chkPointHeightDifference(static_cast<Layer>(layer), &point, 2.0f,
                                                            &height, nullptr, nullptr, &fallback));
        EXPECT_FALSE(clGroundColl::chkPoint2(static_cast<Layer>(layer), &point, &height, nullptr));
        EXPECT_EQ(height, 42.0f) << layer;
        EXPECT_FALSE(fallback) << layer;
    }
    EXPECT_FALSE(clGroundColl::chkPointC(clGroundColl::LAYER_HIT, &point, &height, nullptr));
}

TEST_F(GroundQueries, TheShortSearchStopsAtTheFirstFaceWhoseRectangleHoldsThePoint) {
    float height = 0.0f;
    stVector3 const inside{2.0f, 10.0f, 3.0f};
    EXPECT_TRUE(clGroundColl::chkPoint2(clGroundColl::LAYER_HIT, &inside, &height, nullptr));
    EXPECT_FLOAT_EQ(height, 0.0f);
    stVector3 const stacked{-15.0f, 10.0f, -15.0f};
    EXPECT_TRUE(clGroundColl::chkPoint2(clGroundColl::LAYER_HIT, &stacked, &height, nullptr));
    // The lower face of the stack comes first in the file, so the answer is 3, not the 7 that the
    // height-difference query gives from y 10.
    EXPECT_FLOAT_EQ(height, 3.0f);
    // In the rectangle of the first triangle but beyond its slanted edge.
    stVector3 const beyond{6.0f, 10.0f, 6.0f};
    EXPECT_FALSE(clGroundColl::chkPoint2(clGroundColl::LAYER_HIT, &beyond, &height, nullptr));
}

TEST_F(GroundQueries, GetBlockAtACornerCellGivesNullForTheFiveCellsOutsideTheGrid) {
    stGroundColl const* block[9];
    clGroundColl::getBlock(-15.0f, -15.0f, clGroundColl::LAYER_HIT, block);
    for (int i = 0; i < 9; ++i) {
        // The block is stored row by row with x running fastest, so i 0 is the cell at (-1, -1), i
        // 4 the cell under the point and i 8 the one at (+1, +1). The point is in cell (0, 0),
        // which puts every neighbour with a negative step outside the grid.
        int const dx = i % 3 - 1;
        int const dz = i / 3 - 1;
        if (dx < 0 || dz < 0) {
            EXPECT_EQ(block[i], nullptr) << i;
        } else {
            EXPECT_EQ(block[i], &view.cells[static_cast<std::size_t>(dx + dz * 4)]) << i;
        }
    }
    clGroundColl::getBlock(5.0f, 5.0f, clGroundColl::LAYER_HIT, block);
    // (5 + 20) / 10 gives column 2 and row 2, and a cell's index is column + row * nx, here 2 + 2
    // * 4 = 10.
    EXPECT_EQ(block[4], &view.cells[2 + 2 * 4]);
    EXPECT_EQ(block[0], &view.cells[1 + 1 * 4]);
    EXPECT_EQ(block[8], &view.cells[3 + 3 * 4]);
    // The array still holds nine valid pointers from the call before, so the nulls below show that
    // getBlock writes every entry even without a ground.
    clGroundColl::setGround(nullptr, nullptr);
    clGroundColl::getBlock(5.0f, 5.0f, clGroundColl::LAYER_HIT, block);
    for (stGroundColl const* cell : block) {
        EXPECT_EQ(cell, nullptr);
    }
}

TEST(GroundSegments, CrossingsCountTheirEndsAndNotParallelOrEmptySegments) {
    struct stCase {
        char const* name;
        // Each segment is x and z of its start, then x and z of its end; a is the movement and b
        // the wall.
        float a[4], b[4];
        bool cross;
        float x, z;
    };
    stCase const cases[] = {
        {"through the middle", {0, 0, 2, 0}, {1, -1, 1, 1}, true, 1, 0},
        {"touching the wall's end", {0, 0, 2, 0}, {1, 0, 1, 1}, true, 1, 0},
        {"ending on the wall", {0, 0, 1, 0}, {1, -1, 1, 1}, true, 1, 0},
        {"reversed wall", {0, 0, 2, 0}, {1, 1, 1, -1}, true, 1, 0},
        {"short of the wall", {0, 0, 0.9f, 0}, {1, -1, 1, 1}, false, 0, 0},
        {"parallel", {0, 0, 2, 0}, {0, 1, 2, 1}, false, 0, 0},
        {"empty movement", {1, 0, 1, 0}, {1, -1, 1, 1}, false, 0, 0},
        {"empty wall", {0, 0, 2, 0}, {1, 0, 1, 0}, false, 0, 0},
    };
    for (stCase const& c : cases) {
        // Starts at a place that no case expects, so the checked x and z must come from the call.
        stVector3 at{-7.0f, -7.0f, -7.0f};
        EXPECT_EQ(clGroundColl::chkLineCross_(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1],
                                              c.b[2], c.b[3], &at),
                  c.cross)
            << c.name;
        if (c.cross) {
            EXPECT_FLOAT_EQ(at.x, c.x) << c.name;
            EXPECT_FLOAT_EQ(at.z, c.z) << c.name;
        }
    }
}

TEST_F(GroundQueries, AMovementThatTouchesABlockWallsEndCrossesIt) {
    // The constructor puts the object on the ground under the given point: y goes from 5 to 0, and
    // the flag tells that a face was found. (12, -12) lies on the diagonal that the two triangles
    // share, and both carry attribute 5.
    clGroundColl mover(12.0f, 5.0f, -12.0f);
    EXPECT_TRUE(mover.getFlag());
    EXPECT_FLOAT_EQ(mover.getPosY(), 0.0f);
    EXPECT_EQ(mover.getGrdAtrb(), 5);
    mover.setPosition(15.0f, 5.0f, -10.0f);  // the wall's end
    ASSERT_TRUE(mover.chkWall());
    EXPECT_FLOAT_EQ(mover.getWallHitPos().x, 15.0f);
    EXPECT_FLOAT_EQ(mover.getWallHitPos().z, -10.0f);
    // init starts over at x 12. Without it the next step would begin at the wall's end, where the
    // last setPosition left the object, and would no longer test a step that stops short at 14.9.
    mover.init(12.0f, 5.0f, -12.0f);
    mover.setPosition(14.9f, 5.0f, -10.0f);
    EXPECT_FALSE(mover.chkWall());
}

TEST_F(GroundQueries, ReflectOfAHeadOnMovementPointsBackAndPushesTwoUnitsOffTheWall) {
    clGroundColl mover(12.0f, 5.0f, -15.0f);
    ASSERT_TRUE(mover.setPosition(17.0f, 5.0f, -15.0f));
    // Has to come before reflect, which gets no wall as an argument and works from the hit
    // position and normal that chkWall stored in the object. The normal points to the side the
    // movement came from, hence x -1.
    ASSERT_TRUE(mover.chkWall());
    EXPECT_FLOAT_EQ(mover.getWallNormal().x, -1.0f);
    EXPECT_FLOAT_EQ(mover.getWallNormal().z, 0.0f);
    stVector3 out{};
    ASSERT_TRUE(mover.reflect(&out));
    EXPECT_FLOAT_EQ(out.x, -1.0f);  // m / |m|, m = previous - current = (-5, 0)
    EXPECT_FLOAT_EQ(out.z, 0.0f);
    EXPECT_FLOAT_EQ(mover.getReflectPower(), 5.0f);
    // The hit at x 15 is moved two units along the normal: 15 - 2 = 13. The return vector is the
    // correction from the intended position, 13 - 17 = -4, and the flag below holds because there
    // is ground at x 13.
    EXPECT_FLOAT_EQ(mover.getPosX(), 13.0f);
    EXPECT_FLOAT_EQ(mover.getPosZ(), -15.0f);
    EXPECT_FLOAT_EQ(mover.getRetVec().x, -4.0f);
    EXPECT_TRUE(mover.getFlag());
}

TEST_F(GroundQueries, StopFallsBackToThePreviousPositionWhenThePushedPointHasNoGround) {
    // From bare ground across the wall edge of the wall face: the point pushed back off the wall
    // has no ground under it either.
    clGroundColl mover(-9.5f, 5.0f, 5.0f);
    // x -9.5 is half a unit outside the triangle, which begins at x -9, so the object starts
    // without ground. The position is kept all the same and serves as the start of the next step.
    EXPECT_FALSE(mover.getFlag());
    mover.setPosition(-5.0f, 5.0f, 5.0f);
    EXPECT_TRUE(mover.getFlag());
    EXPECT_EQ(mover.getGrdAtrb(), -2);
    ASSERT_NE(mover.getGrdPlane(), nullptr);
    // Edge 0 of the face: the movement from x -9.5 crosses the face's edge x = -9.
    ASSERT_TRUE(mover.chkWall());
    // Pushing the hit at x -9 two units back gives x -11, where there is no face. stop then
    // returns false, puts the object back at -9.5 and leaves the return vector at 0, so a caller
    // cannot count on ground under the object afterwards.
    EXPECT_FALSE(mover.stop());
    EXPECT_FLOAT_EQ(mover.getPosX(), -9.5f);
    EXPECT_FLOAT_EQ(mover.getRetVec().x, 0.0f);
}

TEST_F(GroundQueries, TwoPointWallTestGivesThePushedHitOnTheGround) {
    stVector3 const from{12.0f, 5.0f, -15.0f};
    stVector3 const to{17.0f, 5.0f, -15.0f};
    stVector3 hit{}, normal{};
    ASSERT_TRUE(clGroundColl::chk2Point(clGroundColl::LAYER_HIT, &from, &to, &hit, &normal));
    // The result is not the crossing at x 15 but the point two units in front of it, with y taken
    // from the ground (0) and not from the movement (5).
    EXPECT_FLOAT_EQ(hit.x, 13.0f);
    EXPECT_FLOAT_EQ(hit.y, 0.0f);
    EXPECT_FLOAT_EQ(normal.x, -1.0f);
    // Ends at x 14, within two units of the wall but short of it: the push distance does not widen
    // the test.
    stVector3 const shortMove{14.0f, 5.0f, -15.0f};
    EXPECT_FALSE(clGroundColl::chk2Point(clGroundColl::LAYER_HIT, &from, &shortMove, &hit, &normal));
}

TEST_F(GroundQueries, CreateWallAddsExactlyTheWallFacesOfTheHitLayer) {
    // Without a plane manager there is nowhere to put the polygons, and the answer is -1, which
    // differs from a count of 0. With a manager the result is the number of polygons added: the
    // face with attribute -2 counts, the block wall along x 15 does not.
    EXPECT_EQ(clGroundColl::createWall(), -1);
    clPlaneHitManager::create({}, 0);
    ASSERT_EQ(clGroundColl::createWall(), 1);
    clPlaneHitManager const& planes = *clPlaneHitManager::getInstance();
    ASSERT_EQ(planes.getCount(), 1);
    EXPECT_EQ(planes.getPlane(0).count, 3);
    float xs[3] = {planes.getPlane(0).vertex[0][0], planes.getPlane(0).vertex[1][0],
                   planes.getPlane(0).vertex[2][0]};
    // Sorted so that the check does not depend on the order in which the corners are stored.
    std::sort(xs, xs + 3);
    EXPECT_FLOAT_EQ(xs[0], -9.0f);
    EXPECT_FLOAT_EQ(xs[2], -1.0f);
    EXPECT_FLOAT_EQ(planes.getPlane(0).vertex[0][1], 2.0f);
    // The wall face's polygon now answers the two-point test first.
    stVector3 const from{-5.0f, 0.5f, 5.0f};
    stVector3 const to{-5.0f, 3.5f, 5.0f};
    stVector3 hit{}, normal{};
    EXPECT_TRUE(clGroundColl::chk2Point(clGroundColl::LAYER_HIT, &from, &to, &hit, &normal));
    EXPECT_FLOAT_EQ(hit.y, 2.0f);  // put on the ground under the hit
}

TEST_F(GroundQueries, WallHeightAndTheCourseFilesLeaveTheLayersAlone) {
    // Each call returns the value before it. The second call also puts back 0, since this setting
    // is not tied to an object and would last into later tests.
    EXPECT_EQ(clGroundColl::setWallHigh(3.0f), 0.0f);
    EXPECT_EQ(clGroundColl::setWallHigh(0.0f), 3.0f);
    clGroundColl::ReadGround(static_cast<enGameCourseId>(2));
    clGroundColl::ReadGround(static_cast<enGameCourseId>(9));
    EXPECT_EQ(clGroundColl::getGround(0), &view);
    EXPECT_EQ(clGroundColl::getGround(1), &view);
}

}  // namespace

namespace {

TEST(GroundHostileFiles, GridsAndFacesThatAreNotNumbersAreRefusedWithTheReason) {
    struct stCase {
        char const* name;
        // A plain function pointer is enough because the lambdas capture nothing; each changes one
        // value of a spec that is otherwise accepted.
        void (*spoil)(nsToolkit::stGroundFileSpec&);
        char const* reason;
    };
    stCase const cases[] = {
        {"cell size 0", [](nsToolkit::stGroundFileSpec& s) { s.cellX = 0.0f; }, "cell size"},
        {"negative cell size", [](nsToolkit::stGroundFileSpec& s) { s.cellZ = -1.0f; }, "cell size"},
        {"offset not a number", [](nsToolkit::stGroundFileSpec& s) { s.offsetX = std::nanf(""); },
         "offset"},
        {"plane not a number",
         [](nsToolkit::stGroundFileSpec& s) {
             // Tells the writer to keep the plane given here, so that the spoiled value reaches
             // the file instead of a plane worked out from the corners.
             s.faces[0].ownPlane = true;
             s.faces[0].plane[1] = std::nanf("");
         },
         "not a number"},
        {"vertex infinite",
         [](nsToolkit::stGroundFileSpec& s) { s.faces[0].vertex[1][1] = INFINITY; }, "not a number"},
        {"block wall not a number",
         [](nsToolkit::stGroundFileSpec& s) { s.walls.push_back({0.0f, 0.0f, std::nanf(""), 1.0f}); },
         "not a number"},
    };
    for (stCase const& c : cases) {
        nsToolkit::stGroundFileSpec spec;
        spec.cellX = spec.cellZ = 10.0f;
        // With an offset of 5 the first cell covers -5 to 5, so the triangle from -4 to 4 lies
        // inside it and the spoiled value is the one reason to refuse the file.
        spec.offsetX = spec.offsetZ = 5.0f;
        spec.faces.push_back(Flat(-4, -4, 4, -4, -4, 4, 1.0f));
        c.spoil(spec);
        std::vector<uint8_t> const file = Bytes(nsToolkit::MakeGroundFile(spec));
        stGroundCollFile view;
        std::string error;
        EXPECT_FALSE(clGroundColl::mapping(file, &view, &error)) << c.name;
        // The reason is compared as well, since a file refused on other grounds would not show
        // that this check works.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(GroundHostileFiles, AFaceWithoutAnUpwardComponentAnswersThePointsOwnHeight) {
    nsToolkit::stGroundFileSpec spec;
    spec.cellX = spec.cellZ = 10.0f;
    spec.offsetX = spec.offsetZ = 5.0f;
    spec.faces.push_back(Flat(-4, -4, 4, -4, -4, 4, 1.0f, 8));
    spec.faces[0].ownPlane = true;
    // The plane x = 3 has a y factor of 0, so solving it for y would divide by zero. The corners
    // stay level, so the face is still found by x and z, and the query answers with the height of
    // the point itself.
    float const upright[4] = {1.0f, 0.0f, 0.0f, -3.0f};
    std::copy(upright, upright + 4, spec.faces[0].plane);
    std::vector<uint8_t> const file = Bytes(nsToolkit::MakeGroundFile(spec));
    stGroundCollFile view;
    std::string error;
    ASSERT_TRUE(clGroundColl::mapping(file, &view, &error)) << error;
    clGroundColl::setGround(&view, nullptr);
    stVector3 const point{-1.0f, 2.5f, -1.0f};
    float height = 0.0f;
    EXPECT_TRUE(clGroundColl::chkPoint(clGroundColl::LAYER_HIT, &point, &height, nullptr, nullptr));
    EXPECT_EQ(height, 2.5f);
    bool fallback = true;
    EXPECT_TRUE(clGroundColl::chkPointHeightDifference(clGroundColl::LAYER_HIT, &point, 2.0f,
                                                       &height, nullptr, nullptr, &fallback));
    // The margin is added before the face is evaluated: 2.5 + 2 = 4.5.
    EXPECT_EQ(height, 4.5f);  // the raised point's y
    // The view and its bytes are locals of this test, so the layer must be cleared before they are
    // destroyed.
    clGroundColl::setGround(nullptr, nullptr);
}

}  // namespace
