/*
 * Tests car-to-car collision from the plain geometry up to the loggers that grade a driver's
 * contacts. Each CHit gets an outline from Init and a matrix, position and velocity from Prep, and
 * is then registered with a CHitDriver whose Drive tests the pairs and writes the outcome into the
 * cars' own hpCar. The loggers take such a result once per step and turn the history into a play
 * style. Two-dimensional points are written as (z, x), so a push in x corresponds to the second
 * component.
 */
#include "Zevi/vxCHit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A car's collision state at (x, y, z) whose matrix is turned by yaw radians about y, moving with
// the given world velocity.
void Place(vx::CHit& hit, float x, float z, float yaw, geo::CVector3 const& vel = geo::CVector3(), float y = 0.0f) {
    // Prep has to run before CHitDriver::Drive and again after any move, since it hands over the
    // pose and velocity that the collision test works from.
    geo::CMatrix m;
    m.Set(geo::CAngle::FromRad(yaw), 1, geo::CVector3(x, y, z));
    hit.Prep(m, geo::CVector3(x, y, z), vel);
}

vx::CHit Car(int id) {
    vx::CHit h;
    h.Init(id, 4, *vx::GetHitBox(4));  // the FordGT outline: 1800 mm wide
    return h;
}

TEST(HitGeometry, SegmentCrossingAndPushes) {
    geo::CVector2 const a(0.0f, 0.0f);
    geo::CVector2 const b(1000.0f, 0.0f);
    EXPECT_TRUE(vx::CheckEdgeCross(a, b, {500.0f, -100.0f}, {500.0f, 100.0f}));
    EXPECT_FALSE(vx::CheckEdgeCross(a, b, {500.0f, 50.0f}, {500.0f, 100.0f})) << "both ends on one side";
    EXPECT_FALSE(vx::CheckEdgeCross(a, b, {1500.0f, -100.0f}, {1500.0f, 100.0f})) << "beyond the segment";
    // The point 30 mm on the left (interior) side of a-b is moved 10 mm beyond the line.
    geo::CVector3 const push = vx::GetEdgePushBack(a, b, {500.0f, 30.0f});
    EXPECT_NEAR(push.x, -40.0f, 1e-3f);
    EXPECT_NEAR(push.z, 0.0f, 1e-3f);
}

TEST(HitGeometry, PointInsideAnOutlineAndItsPushOut) {
    // A 1000 x 1000 square, interior on the left of each edge.
    geo::CVector2 const pts[4] = {{0.0f, 0.0f}, {1000.0f, 0.0f}, {1000.0f, 1000.0f}, {0.0f, 1000.0f}};
    geo::CVector2 const edges[4] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
    // The result is the index of the nearest edge for a point inside, or -1 for one outside. This
    // point is 100 mm from edge 0 and 500 or more from the others.
    EXPECT_EQ(vx::CheckVrtInside(pts, edges, 4, {500.0f, 100.0f}), 0) << "nearest to edge 0";
    // At z = 900 the point is 100 mm from edge 1, which lies at z = 1000.
    EXPECT_EQ(vx::CheckVrtInside(pts, edges, 4, {900.0f, 500.0f}), 1);
    EXPECT_EQ(vx::CheckVrtInside(pts, edges, 4, {500.0f, -1.0f}), -1);
    EXPECT_EQ(vx::CheckVrtInside(pts, edges, 0, {500.0f, -1.0f}), 0) << "no edges";
    // Again depth plus margin: 100 + 10 = 110 towards negative x.
    geo::CVector3 const push = vx::GetInsidePushBack(pts, edges, 0, {500.0f, 100.0f});
    EXPECT_NEAR(push.x, -110.0f, 1e-3f);
}

TEST(HitDriver, CoarseTestSkipsFarAndHighPairs) {
    vx::CHit a = Car(0);
    vx::CHit b = Car(1);
    Place(a, 0.0f, 0.0f, 0.0f);
    // At 1500 mm across the circles overlap, so the height difference alone decides. The limit
    // lies between 5999 and 6001 mm.
    Place(b, 1500.0f, 0.0f, 0.0f, geo::CVector3(), 6001.0f);
    EXPECT_FALSE(vx::CHitDriver::CheckCircleAndH(a, b)) << "6000 mm apart in height";
    Place(b, 1500.0f, 0.0f, 0.0f, geo::CVector3(), 5999.0f);
    EXPECT_TRUE(vx::CHitDriver::CheckCircleAndH(a, b));
    // At a distance of exactly 6000 mm the circles meet without overlapping, which does not count
    // as a hit.
    Place(b, 6000.0f, 0.0f, 0.0f);
    EXPECT_FALSE(vx::CHitDriver::CheckCircleAndH(a, b)) << "circles that only touch";
}

TEST(HitDriver, OverlappingCarsArePushedApartAndApproachingOnesGetAnImpulse) {
    struct Case {
        float fYaw;
        float fGap;  // centre distance across, mm
    };
    // The cars are 1800 mm wide, so at 1700 mm apart and no yaw they overlap by 100 mm. The turned
    // pairs are set closer together and so overlap more deeply.
    for (Case const c : {Case{0.0f, 1700.0f}, Case{0.05f, 1500.0f}, Case{-0.2f, 1500.0f}, Case{0.2f, 1000.0f}}) {
        vx::CHit a = Car(2);
        // Ids 2 and 5 differ from the registration order 0 and 1, so the partner check proves that
        // the car's id is reported and not its slot.
        vx::CHit b = Car(5);
        Place(a, 0.0f, 0.0f, c.fYaw, geo::CVector3(3000.0f, 0.0f, 20000.0f));
        Place(b, c.fGap, 0.0f, -c.fYaw, geo::CVector3(-3000.0f, 0.0f, 20000.0f));
        vx::CHitDriver driver;
        // The driver writes its results into the registered object itself, so a and b have to stay
        // alive and in place until Drive has run.
        driver.Regist(a);
        driver.Regist(b);
        driver.Drive();
        SCOPED_TRACE(c.fGap);
        EXPECT_EQ(a.hpCar.bHit, 1);
        EXPECT_EQ(b.hpCar.bHit, 1);
        EXPECT_EQ(a.hpCar.nPartnerId, 5);
        EXPECT_EQ(b.hpCar.nPartnerId, 2);
        EXPECT_LT(a.hpCar.vPushBack.x, 0.0f) << "a is pushed away from b";
        EXPECT_GT(b.hpCar.vPushBack.x, 0.0f);
        EXPECT_LT(a.hpCar.vImpulse.x, 0.0f) << "its speed towards b is taken";
        EXPECT_GT(a.hpCar.fPBSpeed, 0.0f);
        // Nearly inelastic: both end with nearly the same speed across.
        EXPECT_NEAR(3000.0f + a.hpCar.vImpulse.x, -3000.0f + b.hpCar.vImpulse.x, 300.0f);
    }
}

TEST(HitDriver, SeparatingCarsGetThePushButNoImpulse) {
    vx::CHit a = Car(0);
    vx::CHit b = Car(1);
    Place(a, 0.0f, 0.0f, 0.0f, geo::CVector3(-2000.0f, 0.0f, 0.0f));
    Place(b, 1700.0f, 0.0f, 0.0f, geo::CVector3(2000.0f, 0.0f, 0.0f));
    vx::CHitDriver driver;
    driver.Regist(a);
    driver.Regist(b);
    driver.Drive();
    EXPECT_EQ(a.hpCar.bHit, 1);
    EXPECT_NE(a.hpCar.vPushBack.x, 0.0f);
    // Overlap is corrected by position in any case, but the cars already move apart at 4000 mm/s,
    // so no velocity change is due.
    EXPECT_EQ(a.hpCar.vImpulse.x, 0.0f);
    EXPECT_EQ(a.hpCar.fPBSpeed, 0.0f);
}

TEST(HitDriver, ANinthCarTakesNoPart) {
    vx::CHitDriver driver;
    vx::CHit cars[9];
    for (int i = 0; i < 9; ++i) {
        cars[i] = Car(i);
        // 20 m between neighbours keeps the first eight cars from hitting each other.
        Place(cars[i], static_cast<float>(i) * 20000.0f, 0.0f, 0.0f);
    }
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(driver.Regist(cars[i]));
    EXPECT_FALSE(driver.Regist(cars[8]));
    // The refused car overlaps the first one, yet neither may report a hit, as the ninth never
    // entered the driver's list.
    Place(cars[8], 0.0f, 500.0f, 0.0f);  // right on top of the first car
    driver.Drive();
    EXPECT_EQ(cars[0].hpCar.bHit, 0);
    EXPECT_EQ(cars[8].hpCar.bHit, 0);
}

TEST(HitLoggers, WallAndCarPlayStyles) {
    vx::CWallLogger wall;
    EXPECT_EQ(wall.GetPlayStyle(), -1);
    vx::SHitPushBack w;
    w.bHit = 1;
    w.fPBSpeed = 12000.0f;
    for (int i = 0; i < 3; ++i) {  // one contact held three steps
        wall.Drive(w);
        // With the previous step also marked as a hit, the contact counts as the same one. The
        // count rises only when a hit follows a step without one.
        w.bHitPrev = 1;
    }
    EXPECT_EQ(wall.nWallCount, 1);
    w.bHitPrev = 0;
    for (int i = 0; i < 30; ++i) wall.Drive(w);  // thirty new contacts
    EXPECT_EQ(wall.GetPlayStyle(), 1);

    vx::CHitLogger car;
    vx::SHitPushBack c;
    c.bHit = 1;
    c.nPartnerId = 2;
    c.vImpulse = geo::CVector3(-5000.0f, 0.0f, 0.0f);
    c.fPBSpeed = 5000.0f;
    car.Drive(c, geo::CVector3(20000.0f, 0.0f, 0.0f), geo::CVector3(1.0f, 0.0f, 0.0f));
    vx::SHitPushBack none;
    none.bHit = 0;
    // Ten steps without a hit make the logger forget its partner, so the next touch by car 2 does
    // not continue the old contact.
    for (int i = 0; i < 10; ++i) car.Drive(none, geo::CVector3(20000.0f, 0.0f, 0.0f), geo::CVector3(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(car.fTotal, 2500.0f) << "one contact counts at most 2500";
    EXPECT_EQ(car.nLastPartner, vx::HIT_PARTNER_NONE);
    EXPECT_EQ(car.GetPlayStyle(), -1);
    // Two more separate contacts with the same partner are enough to move the style from -1 to 1.
    for (int k = 0; k < 2; ++k) {
        car.Drive(c, geo::CVector3(20000.0f, 0.0f, 0.0f), geo::CVector3(1.0f, 0.0f, 0.0f));
        for (int i = 0; i < 10; ++i) car.Drive(none, geo::CVector3(20000.0f, 0.0f, 0.0f), geo::CVector3(1.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(car.GetPlayStyle(), 1);
}

}  // namespace
