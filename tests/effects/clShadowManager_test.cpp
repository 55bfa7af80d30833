#include "effects/clShadowManager.h"

#include "common/clStencilShadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// The car standing at (0, y, 0) facing +z, the grid scaled by (1, zScale).
clShadow Car(float y, float zScale = 1.0f) {
    clShadow shadow;
    shadow.matrix[13] = y;
    shadow.polyScale[1] = zScale;
    return shadow;
}

// Flat ground at height h under every point.
clShadow::GroundQuery Flat(float h) {
    return [h](clVector3f const&, float* height) {
        *height = h;
        return true;
    };
}

// Ground only under the grid vertices whose local (x, z) is listed, at the listed heights; the
// grid is not moved (light straight up) so world x, z are the local ones.
clShadow::GroundQuery Under(std::map<int, float> const& byVertex, clShadow const& shadow) {
    clShadow::Grid const local = shadow.LocalGrid();
    return [byVertex, local](clVector3f const& p, float* height) {
        for (auto const& [vertex, h] : byVertex) {
            clVector3f const& at = local[static_cast<std::size_t>(vertex)].position;
            if (std::fabs(at.x - p.x) < 1e-3f && std::fabs(at.z - p.z) < 1e-3f) {
                *height = h;
                return true;
            }
        }
        return false;
    };
}

clVector3f const UP{0.0f, 1.0f, 0.0f};

TEST(ShadowGrid, WithTheLightStraightUpNoVertexMoves) {
    clShadow shadow = Car(3.0f);
    shadow.matrix[12] = 40.0f;
    clShadow::Grid const local = shadow.LocalGrid();
    clShadow::Grid const placed = shadow.FollowGround(UP, Flat(0.0f));
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_FLOAT_EQ(placed[i].position.x, local[i].position.x + 40.0f) << i;
        EXPECT_FLOAT_EQ(placed[i].position.z, local[i].position.z) << i;
    }
}

// The grid flattened onto the car's X axis: vertices at x = 18, 6, -6, -18 lie straight
// left or right of the car, so their direction from it is (+-1, 0).
TEST(ShadowGrid, TheSideAwayFromTheLightStretchesByFifteenTimesTheLightsHorizontalShare) {
    struct stCase {
        clVector3f light;
        float moveOfMinusX;  // x movement of the vertices at negative x (direction (-1, 0))
        float moveOfPlusX;   // direction (1, 0)
    };
    float const side = std::sqrt(40.0f);  // (3, 0, side) has L2 . (1, 0) = 3/7 exactly
    stCase const cases[] = {
        {{3.0f, 4.0f, 0.0f}, -15.0f * 0.6f, 0.0f},  // |L1| = 0.6; dot -1 moves fully, dot 1 not
        {{-3.0f, 4.0f, 0.0f}, 0.0f, 15.0f * 0.6f},
        {{3.0f, 0.0f, side}, -15.0f * 0.3f * (3.0f / 7.0f) - 15.0f * 0.7f * (3.0f / 7.0f) * (3.0f / 7.0f), 0.0f},
    };
    for (stCase const& c : cases) {
        clShadow shadow = Car(0.0f, 0.0f);
        clShadow::Grid const placed = shadow.FollowGround(c.light, Flat(0.0f));
        for (int column = 0; column < 4; ++column) {
            float const x0 = shadow.LocalGrid()[static_cast<std::size_t>(column)].position.x;
            float const expected = x0 < 0.0f ? c.moveOfMinusX : c.moveOfPlusX;
            EXPECT_NEAR(placed[static_cast<std::size_t>(column)].position.x - x0, expected, 1e-4f)
                << "light " << c.light.x << "," << c.light.z << " column " << column;
        }
    }
}

TEST(ShadowGrid, AVertexAtThreeSeventhsTowardsTheLightStaysAndOneJustBelowMoves) {
    // Vertex 0 lies at (18, 25): its direction d from the car; a light along a direction whose
    // dot with d is 3/7 leaves it in place, a little less moves it away from the light.
    clShadow probe = Car(0.0f);
    clVector3f const v = probe.LocalGrid()[0].position;
    float const len = std::sqrt(v.x * v.x + v.z * v.z);
    float const dx = v.x / len;
    float const dz = v.z / len;
    for (float const dot : {3.0f / 7.0f, 0.35f}) {
        // The unit vector at the given dot with d: dot x d + sqrt(1 - dot^2) x (d turned 90).
        float const across = std::sqrt(1.0f - dot * dot);
        clVector3f const light(dot * dx - across * dz, 0.0f, dot * dz + across * dx);
        clShadow shadow = Car(0.0f);
        clShadow::Grid const placed = shadow.FollowGround(light, Flat(0.0f));
        float const moved = std::hypot(placed[0].position.x - v.x, placed[0].position.z - v.z);
        float const expected = 15.0f * std::fmax(0.0f, 0.3f - 0.7f * dot);
        EXPECT_NEAR(moved, expected, 1e-4f) << dot;
        if (dot < 0.4f) {
            EXPECT_GT(moved, 0.5f);
        }
    }
}

TEST(ShadowGrid, AVertexSixtyFiveOrMoreAboveItsGroundTakesItsHeightFromItsNeighbours) {
    struct stCase {
        float drop;      // how far vertex 5's ground lies below the car's plane
        float expected;  // vertex 5's height
    };
    stCase const cases[] = {{64.9f, -64.9f + 0.5f}, {65.0f, 0.5f}, {200.0f, 0.5f}};
    for (stCase const& c : cases) {
        clShadow shadow = Car(0.0f);
        std::map<int, float> ground;
        for (int i = 0; i < 16; ++i) ground[i] = i == 5 ? -c.drop : 0.0f;
        clShadow::Grid const placed = shadow.FollowGround(UP, Under(ground, shadow));
        EXPECT_NEAR(placed[5].position.y, c.expected, 1e-4f) << c.drop;
        EXPECT_NEAR(placed[6].position.y, 0.5f, 1e-4f);
    }
}

TEST(ShadowGrid, WithNoGroundUnderAnyVertexTheGridKeepsTheCarsHeight) {
    clShadow shadow = Car(12.0f);
    clShadow::Grid const placed = shadow.FollowGround(UP, [](clVector3f const&, float*) { return false; });
    for (clShadow::stVertex const& vertex : placed) EXPECT_FLOAT_EQ(vertex.position.y, 12.0f);
}

TEST(ShadowGrid, CornerThreeFillsFromTwoSixAndSevenNeverFromFour) {
    clShadow shadow = Car(50.0f);
    // Vertex 4 (row 1, first column) stands on a ledge 40 high; 3's own neighbours on the road.
    clShadow::Grid const placed = shadow.FollowGround(UP, Under({{2, 0.0f}, {6, 0.0f}, {7, 0.0f}, {4, 40.0f}}, shadow));
    EXPECT_NEAR(placed[4].position.y, 40.5f, 1e-4f);
    EXPECT_NEAR(placed[3].position.y, 0.5f, 1e-4f);
}

TEST(ShadowGrid, AFilledVertexKeepsItsLastFramesRiseOverItsNeighbours) {
    clShadow shadow = Car(20.0f);
    shadow.FollowGround(UP, Flat(0.0f));  // every stored height 0.5
    std::map<int, float> ground;
    for (int i = 0; i < 16; ++i) {
        if (i != 5) ground[i] = 10.0f;
    }
    shadow.heights[5] = 3.5f;  // last frame vertex 5 stood 3 above its neighbours
    clShadow::Grid const placed = shadow.FollowGround(UP, Under(ground, shadow));
    EXPECT_NEAR(placed[5].position.y, 13.5f, 1e-4f);
    EXPECT_NEAR(shadow.heights[5], 13.5f, 1e-4f) << "kept for the next frame";
}

class ShadowManager : public ::testing::Test {
protected:
    void SetUp() override { m_shadows = new clShadowManager(emShadowType_Map, 512, true); }
    void TearDown() override {
        teSingleton<clShadowManager>::destroyInstance();
        teSingleton<clStencilShadow>::destroyInstance();
    }
    clShadowManager* m_shadows = nullptr;
};

TEST_F(ShadowManager, TheNinthShadowIsEmptyAndAReleasedSlotIsTakenAgainLowestFirst) {
    clShadowHandle handles[8];
    for (int i = 0; i < 8; ++i) handles[i] = m_shadows->CreateShadow(nullptr);
    EXPECT_EQ(m_shadows->CreateShadow("").getSlot(), -1);
    m_shadows->ReleaseShadow(handles[5]);
    m_shadows->ReleaseShadow(handles[2]);
    EXPECT_EQ(m_shadows->GetShadowCount(), 6);
    EXPECT_EQ(m_shadows->CreateShadow(nullptr).getSlot(), 2);
    m_shadows->ReleaseShadowAll();
    EXPECT_EQ(m_shadows->GetShadowCount(), 0);
}

TEST_F(ShadowManager, AStaleHandleAfterReleaseAndRefillDoesNothing) {
    clShadowHandle const old = m_shadows->CreateShadow(nullptr);
    m_shadows->ReleaseShadow(old);
    clShadowHandle const fresh = m_shadows->CreateShadow(nullptr);
    ASSERT_EQ(fresh.getSlot(), old.getSlot());
    // Even were the new shadow at the old address, the hold number tells them apart.
    clShadowHandle const sameAddress(fresh.getObject(), old.getSlot(), old.getGeneration());
    EXPECT_FALSE(m_shadows->IsLive(old));
    EXPECT_FALSE(m_shadows->IsLive(sameAddress));
    old.SetDrawFlag(false);
    sameAddress.SetPolyScale(5.0f, 5.0f);
    m_shadows->ReleaseShadow(sameAddress);
    ASSERT_NE(m_shadows->GetShadow(fresh.getSlot()), nullptr) << "a stale release frees nothing";
    EXPECT_TRUE(m_shadows->GetShadow(fresh.getSlot())->drawFlag);
    EXPECT_EQ(m_shadows->GetShadow(fresh.getSlot())->polyScale[0], 1.0f);
}

TEST_F(ShadowManager, StencilDrawingWithoutAStencilObjectChangesNothing) {
    clShadowHandle const handle = m_shadows->CreateShadow(nullptr);
    handle.SetStencilDraw(true);
    clShadow const& shadow = *m_shadows->GetShadow(0);
    EXPECT_TRUE(shadow.polygonDraw);
    EXPECT_FALSE(shadow.stencilDraw);
    EXPECT_EQ(shadow.stencilSlot, -1);
}

}  // namespace
