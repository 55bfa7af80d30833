/*
 * Fires line segments at flat triangles and quads and checks whether and where they are stopped.
 * Each test hands planes to create, asks chk through the singleton, and reads back the point and
 * the normal. Because create keeps an instance that already exists, TearDown has to destroy it, or
 * the next test would query the planes of the one before.
 */
#include "common/clPlaneHitManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Plane = clPlaneHitManager::stPlane;

// A triangle in the plane z = depth, spanning x and y from -5 to 5, whose normal points to -z:
// a movement along +z meets its front side.
Plane Wall(float depth) {
    // The two edges from vertex 0 have a cross product along +z, while the normal expected from
    // the manager lies along -z, so swapping two vertices here would turn the front side round.
    // The normal itself is left unset.
    Plane plane;
    plane.vertex[0] = {-5.0f, -5.0f, depth};
    plane.vertex[1] = {5.0f, -5.0f, depth};
    plane.vertex[2] = {-5.0f, 5.0f, depth};
    plane.count = 3;
    return plane;
}

class PlaneHits : public ::testing::Test {
protected:
    void TearDown() override { teSingleton<clPlaneHitManager>::destroyInstance(); }
};

TEST_F(PlaneHits, ASegmentThroughTheFrontHitsTwoUnitsBeforeThePlaneWithTheNegatedNormal) {
    Plane const wall = Wall(10.0f);
    clPlaneHitManager::create({&wall, 1}, 0);
    clPlaneHitManager const& planes = *clPlaneHitManager::getInstance();
    EXPECT_FLOAT_EQ(planes.getPlane(0).normal[2], -1.0f);
    struct stCase {
        char const* name;
        stVector3 from, to;
        bool hit;
        stVector3 at;
    };
    // The two units are measured along the segment: the slanted one crosses at (-3, 1.5, 10) and
    // is sqrt(9 + 400) = 20.2237 long, so it backs off 2 * 3 / 20.2237 = 0.29668 in y and 1.97787
    // in z. The point (4, 4) is within the bounds but past the sloping edge x + y = 0.
    stCase const cases[] = {
        {"through the front", {-2, 1, 4}, {-2, 1, 14}, true, {-2, 1, 8}},
        {"slanted through the front", {-3, 0, 0}, {-3, 3, 20}, true, {-3, 1.5f - 0.29668f, 10.0f - 1.97787f}},
        {"ending exactly on the plane", {-2, -1, 6}, {-2, -1, 10}, true, {-2, -1, 8}},
        {"reversed, from the back", {-2, 1, 14}, {-2, 1, 4}, false, {}},
        {"short of the plane", {-2, 1, 4}, {-2, 1, 9}, false, {}},
        {"beside the triangle", {4, 4, 4}, {4, 4, 14}, false, {}},
        {"beyond the bounds", {6, 0, 4}, {6, 0, 14}, false, {}},
    };
    for (stCase const& c : cases) {
        stVector3 hit{-9.0f, -9.0f, -9.0f};
        stVector3 normal{};
        ASSERT_EQ(planes.chk(c.from, c.to, hit, normal), c.hit) << c.name;
        if (c.hit) {
            EXPECT_NEAR(hit.x, c.at.x, 1e-4f) << c.name;
            EXPECT_NEAR(hit.y, c.at.y, 1e-4f) << c.name;
            EXPECT_NEAR(hit.z, c.at.z, 1e-4f) << c.name;
            EXPECT_FLOAT_EQ(normal.z, 1.0f) << c.name;
        }
    }
    stVector3 hit{}, normal{};
    EXPECT_TRUE(planes.chkLoop(clVector3f(-2, 1, 4), clVector3f(-2, 1, 14), hit, normal));
    EXPECT_FLOAT_EQ(hit.z, 8.0f);
}

TEST_F(PlaneHits, OfTwoCrossedPlanesTheFirstAddedAnswersEvenWhenFarther) {
    // Stopping two units before z = 20 gives 18; an answer from the nearer wall would be 8.
    Plane const planes[2] = {Wall(20.0f), Wall(10.0f)};
    clPlaneHitManager::create({planes, 2}, 3);
    stVector3 hit{}, normal{};
    ASSERT_TRUE(clPlaneHitManager::getInstance()->chk({0, -1, 0}, {0, -1, 30}, hit, normal));
    EXPECT_FLOAT_EQ(hit.z, 18.0f);
}

TEST_F(PlaneHits, QuadsAreTestedAgainstAllFourEdges) {
    Plane quad;
    quad.vertex[0] = {-5.0f, -5.0f, 10.0f};
    quad.vertex[1] = {5.0f, -5.0f, 10.0f};
    quad.vertex[2] = {5.0f, 5.0f, 10.0f};
    quad.vertex[3] = {-5.0f, 5.0f, 10.0f};
    // The first three vertices cover the half where y <= x, so (-4, 4) needs the fourth.
    quad.count = 4;
    clPlaneHitManager::create({}, 0);
    clPlaneHitManager::getInstance()->addPlane(quad);
    stVector3 hit{}, normal{};
    // The corner a triangle of the first three vertices would not cover.
    EXPECT_TRUE(clPlaneHitManager::getInstance()->chk({-4, 4, 0}, {-4, 4, 20}, hit, normal));
    EXPECT_FALSE(clPlaneHitManager::getInstance()->chk({-6, 4, 0}, {-6, 4, 20}, hit, normal));
}

TEST_F(PlaneHits, CreateKeepsAnExistingInstanceAndTheDestructorClearsIt) {
    Plane const wall = Wall(10.0f);
    clPlaneHitManager::create({&wall, 1}, 0);
    clPlaneHitManager* const first = clPlaneHitManager::getInstance();
    clPlaneHitManager::create({&wall, 1}, 0);
    EXPECT_EQ(clPlaneHitManager::getInstance(), first);
    EXPECT_EQ(first->getCount(), 1);
    // TearDown then calls destroyInstance with no instance left.
    delete first;
    EXPECT_EQ(clPlaneHitManager::getInstance(), nullptr);
}

TEST_F(PlaneHits, AVertexCountOutsideOneToFourUsesNoVertexAndNeverHits) {
    Plane bad = Wall(10.0f);
    bad.count = 9;
    clPlaneHitManager::create({&bad, 1}, 0);
    EXPECT_EQ(clPlaneHitManager::getInstance()->getPlane(0).count, 0);
    stVector3 hit{}, normal{};
    EXPECT_FALSE(clPlaneHitManager::getInstance()->chk({0, 0, 0}, {0, 0, 20}, hit, normal));
}

}  // namespace
