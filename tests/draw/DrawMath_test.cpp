/*
 * Feeds points through a projection matrix into a screen area and compares the resulting bounds,
 * which run from -1 to 1 on both axes. The cases cover an area that starts empty, points inside
 * and outside the screen, points the eye cannot project, and the joining of two areas. ExpectArea
 * compares the four edges separately, so a failure shows which one is off.
 */
#include "draw/DrawMath.h"

#include <gtest/gtest.h>

namespace {

using nsDrawMath::stScreenArea;

// A perspective projection looking down -z (near 1, far 100, 90 degrees), column-major.
clMatrix44f Perspective() {
    clMatrix44f m;  // all zeros
    float const n = 1.0f, f = 100.0f;
    m[0] = 1.0f;
    m[5] = 1.0f;
    m[10] = -(f + n) / (f - n);
    m[11] = -1.0f;
    m[14] = -2.0f * f * n / (f - n);
    return m;
}

void ExpectArea(stScreenArea const& a, float left, float bottom, float right, float top) {
    EXPECT_FLOAT_EQ(a.left, left);
    EXPECT_FLOAT_EQ(a.bottom, bottom);
    EXPECT_FLOAT_EQ(a.right, right);
    EXPECT_FLOAT_EQ(a.top, top);
}

TEST(ScreenArea, StartsEmptyAndAnEmptyAreaAddsNothing) {
    stScreenArea area;
    EXPECT_TRUE(area.isEmpty());
    area.add(stScreenArea());
    EXPECT_TRUE(area.isEmpty());
    stScreenArea whole;
    whole.addWhole();
    EXPECT_FALSE(whole.isEmpty());
    whole.add(stScreenArea());
    ExpectArea(whole, -1.0f, -1.0f, 1.0f, 1.0f);
}

TEST(ScreenArea, PointsInFrontOfTheEyeAreDividedByTheirDepth) {
    stScreenArea area;
    clMatrix44f const clip = Perspective();
    // The matrix makes w equal to -z, here 4, so the point lands at 1/4 = 0.25 and 0.5/4 = 0.125.
    area.addPoint(clip, clVector3f(1.0f, 0.5f, -4.0f));
    ExpectArea(area, 0.25f, 0.125f, 0.25f, 0.125f);
    area.addPoint(clip, clVector3f(-2.0f, -1.0f, -8.0f));
    ExpectArea(area, -0.25f, -0.125f, 0.25f, 0.125f);
}

TEST(ScreenArea, PointsBeyondTheEdgesWidenTheAreaOnlyToTheEdges) {
    stScreenArea area;
    // x comes to 30/2 = 15 and is held at 1, while y stays at -0.25.
    area.addPoint(Perspective(), clVector3f(30.0f, -0.5f, -2.0f));
    area.addPoint(Perspective(), clVector3f(0.0f, -40.0f, -2.0f));
    ExpectArea(area, 0.0f, -1.0f, 1.0f, -0.25f);
}

TEST(ScreenArea, APointAtOrBehindTheEyeCoversTheWholeScreen) {
    // These depths give w = 0 and w = -3, for which a division would fail or mirror the point.
    for (float const z : {0.0f, 3.0f}) {
        stScreenArea area;
        area.addPoint(Perspective(), clVector3f(0.1f, 0.1f, -2.0f));
        area.addPoint(Perspective(), clVector3f(0.1f, 0.1f, z));
        ExpectArea(area, -1.0f, -1.0f, 1.0f, 1.0f);
    }
}

TEST(ScreenArea, TwoAreasJoinIntoTheirBounds) {
    stScreenArea a;
    a.addPoint(clMatrix44f::Identity(), clVector3f(-0.5f, 0.25f, 0.0f));
    stScreenArea b;
    b.addPoint(clMatrix44f::Identity(), clVector3f(0.75f, -0.125f, 0.0f));
    a.add(b);
    ExpectArea(a, -0.5f, -0.125f, 0.75f, 0.25f);
}

}  // namespace
