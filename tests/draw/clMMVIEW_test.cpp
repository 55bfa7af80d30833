/*
 * Checks a view's sphere culling against hand-worked positions and its set-up against recorded GL
 * calls and the matrix stack. The culling tests need just a constructed view, because its planes
 * are ready at once, while the set-up tests first create the matrix stack that setupView writes
 * to. The active view and the matrix stack are shared state, so those tests destroy the stack and
 * clear the pointer before they end.
 */
#include "draw/clMMVIEW.h"

#include "common/MathUtil.h"
#include "graphics/clMatrixStack.h"
#include "support/GLCallRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Positions are in eye space, looking down negative z, so a centre with z = -10 lies 10 in front
// of the eye.
struct stSphereCase {
    char const* name;
    clVector3f centre;
    float radius;
    bool visible;
};

// The two checks must agree on each sphere; the second takes the radius squared, so it is squared
// here.
void ExpectBothTests(clMMVIEW const& view, std::vector<stSphereCase> const& cases) {
    for (auto const& c : cases) {
        EXPECT_EQ(view.chkFrustum(c.centre, c.radius), c.visible) << c.name;
        EXPECT_EQ(view.chkFrustumX2(c.centre, c.radius * c.radius), c.visible) << c.name << " (squared)";
    }
}

// A 90-degree square view: at distance 10 the sides lie at x = +-10 and y = +-10.
TEST(MMViewFrustum, SpheresInsideOutsideAndStraddlingEachPlane) {
    clMMVIEW view(0, 0, 100, 100, 90.0f, 1.0f, 100.0f);
    float const s = 1.0f / std::sqrt(2.0f);
    // Normals point out of the view. For the sphere at (-12, 0, -10) the distance from the left
    // plane is 12s - 10s = 1.41, more than its radius of 1, so it is outside; at x = -10.5 it is
    // 0.35, so it straddles.
    EXPECT_NEAR(view.left.x, -s, 1e-6f);
    EXPECT_NEAR(view.left.z, s, 1e-6f);
    EXPECT_NEAR(view.top.y, s, 1e-6f);
    // The side planes pass through the eye, which is the origin, so they have no offset.
    EXPECT_EQ(view.left.d, 0.0f);
    ExpectBothTests(view, {
        {"centre", {0, 0, -10}, 1, true},
        {"left: straddling", {-10.5f, 0, -10}, 1, true},
        {"left: outside", {-12, 0, -10}, 1, false},
        {"right: straddling", {10.5f, 0, -10}, 1, true},
        {"right: outside", {12, 0, -10}, 1, false},
        {"top: straddling", {0, 10.5f, -10}, 1, true},
        {"top: outside", {0, 12, -10}, 1, false},
        {"bottom: straddling", {0, -10.5f, -10}, 1, true},
        {"bottom: outside", {0, -12, -10}, 1, false},
        {"near: wholly before it", {0, 0, -0.5f}, 0.4f, false},
        {"near: straddling", {0, 0, -0.5f}, 0.6f, true},
        {"behind the eye", {0, 0, 5}, 1, false},
        {"far: straddling the cull distance", {0, 0, -100.5f}, 1, true},
        {"far: wholly beyond", {0, 0, -102}, 1, false},
    });
}

TEST(MMViewFrustum, CullFarCullsSpheresInsideTheFarPlane) {
    clMMVIEW view(0, 0, 100, 100, 90.0f, 1.0f, 100.0f);
    // Returns the previous distance, which starts out as the far distance given to the
    // constructor.
    EXPECT_EQ(view.setCullFar(50.0f), 100.0f);
    EXPECT_EQ(view.getCullFar(), 50.0f);
    // The nearest point decides: 60 - 5 = 55 lies beyond 50, while 60 - 15 = 45 reaches back
    // inside.
    ExpectBothTests(view, {
        {"beyond the cull distance", {0, 0, -60}, 5, false},
        {"reaching back over it", {0, 0, -60}, 15, true},
    });
}

TEST(MMViewFrustum, AWideViewAndAShiftedCentreMoveTheSidePlanes) {
    clMMVIEW wide(0, 0, 200, 100, 90.0f, 1.0f, 100.0f);  // sides at x = +-20 at distance 10
    ExpectBothTests(wide, {
        {"inside the wide side", {-19, 0, -10}, 0.1f, true},
        {"outside the wide side", {-21, 0, -10}, 0.1f, false},
        {"top unchanged", {0, 11, -10}, 0.1f, false},
    });

    clMMVIEW shifted(0, 0, 100, 100, 90.0f, 1.0f, 100.0f);
    shifted.setPerspectiveCenterX(0.5f);
    // Recomputes the side planes from the new centre. The half-width at distance 10 is 10 and the
    // shift is 0.5 of it, so both sides move by 5.
    shifted.setFrustum();  // left side at x = -15, right side at x = +5 at distance 10
    ExpectBothTests(shifted, {
        {"left widened", {-14, 0, -10}, 0.1f, true},
        {"left still bounded", {-16, 0, -10}, 0.1f, false},
        {"right narrowed", {6, 0, -10}, 0.1f, false},
        {"right inside", {4, 0, -10}, 0.1f, true},
    });
}

TEST(MMViewFrustum, WithTheCheckOffEverythingIsVisible) {
    clMMVIEW view(0, 0, 100, 100, 90.0f, 1.0f, 100.0f);
    view.frustumCheck = 0;
    // This sphere is behind the eye and the next far off to the side; both would be culled with
    // the check on.
    EXPECT_TRUE(view.chkFrustum({0, 0, 50}, 1));
    EXPECT_TRUE(view.chkFrustumX2({500, 0, -10}, 1));
}

TEST(MMViewSetup, SetsViewportClearValuesAndTheShiftedProjection) {
    // Records the GL calls, so the test can compare them without drawing.
    ScopedGLCallRecorder rec;
    new clMatrixStack();
    clMMVIEW view(10, 20, 200, 100, 60.0f, 1.0f, 1000.0f);
    view.setClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    view.setPerspectiveCenterY(-0.25f);
    EXPECT_EQ(view.setupView(), &view);
    EXPECT_EQ(clMMVIEW::active, &view);
    // The whole list is compared, so an additional call or a different order fails as well.
    EXPECT_EQ(rec->calls(), (std::vector<std::string>{
        GLCall("glViewport", 10, 20, 200, 100),
        GLCall("glClearColor", 0.25f, 0.5f, 0.75f, 1.0f),
        GLCall("glClearDepth", 1.0),
    }));
    clMatrix44f shift = clMatrix44f::Identity();
    // Element 13 is the y translation of a column-major matrix.
    shift[13] = -0.25f;
    clMatrix44f perspective;
    CreatePerspectiveMatrix(&perspective, 60.0f, 2.0f, 1.0f, 1000.0f);
    auto& ms = *clMatrixStack::getInstance();
    EXPECT_EQ(ms.GetMatrix(MATRIX_PROJECTION), MultiplyMatrix(shift, perspective));
    EXPECT_EQ(ms.GetMatrix(MATRIX_MODELVIEW), clMatrix44f::Identity());
    EXPECT_EQ(ms.GetType(), MATRIX_VIEW);

    // A new near distance makes the next setup compute the clear depth of clearDepthZ again.
    view.setClearDepthZ(500.0f);
    // The far distance comes first and the near one second.
    view.setClip(1000.0f, 2.0f);
    EXPECT_EQ(view.dirty, 1);
    // Drops the calls of the first set-up, so that the clear depth found below comes from the
    // second.
    rec->clear();
    view.setupView();
    // Depth after projection: 0 at the near distance and 1 at the far one. With near 2, far 1000
    // and z 500 it is 1.002 * 0.996, about 0.998.
    float const expected = (1000.0f / 998.0f) * (1.0f - 2.0f / 500.0f);
    EXPECT_FLOAT_EQ(view.clearDepth, expected);
    EXPECT_EQ(rec->named("glClearDepth"), (std::vector<std::string>{GLCall("glClearDepth", static_cast<double>(view.clearDepth))}));
    EXPECT_EQ(view.dirty, 0);

    view.setClearDepthZ(1000.0f);
    view.setupView();
    EXPECT_NEAR(view.clearDepth, 1.0f, 1e-6f) << "the clear depth of the far distance";
    float far = 0;
    float near = 0;
    // A null pointer means that value is not wanted, so either distance can be asked for alone.
    view.getClip(&far, nullptr);
    view.getClip(nullptr, &near);
    EXPECT_EQ(far, 1000.0f);
    EXPECT_EQ(near, 2.0f);
    teSingleton<clMatrixStack>::destroyInstance();
    clMMVIEW::active = nullptr;
}

// The culling of every later draw and the next view's set-up read the active view: one that ends
// (a scene's view, a drawing's local view) must not stay active behind its own end.
TEST(MMViewSetup, AViewThatEndsIsNoLongerActiveAndAnotherActiveViewStays) {
    ScopedGLCallRecorder rec;
    new clMatrixStack();
    {
        clMMVIEW scene(0, 0, 100, 50, 45.0f, 1.0f, 10.0f);
        scene.setupView();
        EXPECT_EQ(clMMVIEW::active, &scene);
    }
    EXPECT_EQ(clMMVIEW::active, nullptr) << "the scene's view ended while active";

    clMMVIEW kept(0, 0, 100, 50, 45.0f, 1.0f, 10.0f);
    {
        clMMVIEW earlier(0, 0, 100, 50, 45.0f, 1.0f, 10.0f);
        earlier.setupView();
        // Takes over as the active view, so when the earlier one ends it must compare itself with
        // the pointer before clearing it.
        kept.setupView();
    }
    EXPECT_EQ(clMMVIEW::active, &kept) << "a view that was no longer active ended";
    teSingleton<clMatrixStack>::destroyInstance();
    clMMVIEW::active = nullptr;
}

TEST(MMViewSetup, ASizeChangeMarksTheViewAndAZeroHeightKeepsTheAspect) {
    clMMVIEW view(0, 0, 100, 50, 45.0f, 1.0f, 10.0f);
    EXPECT_EQ(view.aspect, 2.0f);
    // Setting the size it already has must not mark the view, or the next set-up would repeat work
    // for nothing.
    view.setViewSize(100, 50);
    EXPECT_EQ(view.dirty, 0);
    view.setViewSize(300, 100);
    EXPECT_EQ(view.dirty, 1);
    EXPECT_EQ(view.aspect, 3.0f);
    // A height of 0 has no aspect ratio to compute, so the last one, 300 / 100 = 3, stays.
    view.setViewSize(300, 0);
    EXPECT_EQ(view.aspect, 3.0f);
}

}  // namespace
