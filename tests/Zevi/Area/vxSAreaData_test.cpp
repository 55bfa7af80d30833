/*
 * Checks the road queries of an area against a small hand-written course whose answers can be
 * worked out on paper. The constant tables end in a terminator row; MakeArea points an area at
 * them with counts of 0, and InitAux then counts the rows. The queries search those counts for the
 * row that covers an odometer and then read it, test its limits or blend it with the next row. The
 * fixture gives each test its own initialised area, while some tests skip InitAux or replace the
 * section table to reach special cases.
 */
#include "Zevi/Area/vxSAreaData.h"

#include "Geo/geoCAngle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vx::SAreaData;

// A straight area of 4 sections along world x, 10 m each, 8 m either side of the centre,
// climbing 1 m per section; the last two sections are shorter so that searches cross unequal
// intervals.
constexpr float LENGTH = 36000.0f;

// Columns start with odometer, z, x and the lateral vector's z and x, followed by left edge, right
// edge and height. Four sections need five rows. The last row is narrower, so that widths change
// within section 3 and continue to change when extrapolated.
vx::SSectionData const SECTIONS[] = {
    {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -8000.0f, 8000.0f, 0.0f, 0.0f, 0.0f},
    {10000.0f, 0.0f, 10000.0f, 1.0f, 0.0f, -8000.0f, 8000.0f, 1000.0f, 0.0f, 0.0f},
    {20000.0f, 0.0f, 20000.0f, 1.0f, 0.0f, -8000.0f, 8000.0f, 2000.0f, 0.0f, 0.0f},
    {28000.0f, 0.0f, 28000.0f, 1.0f, 0.0f, -8000.0f, 8000.0f, 2800.0f, 0.0f, 0.0f},
    {36000.0f, 0.0f, 36000.0f, 1.0f, 0.0f, -6000.0f, 6000.0f, 3600.0f, 0.0f, 0.0f},
};

// Left kerb over sections 1 and 2; right kerb over the last section (its road middle would lie
// past the last row).
vx::SBankCell const BANK_LEFT[] = {
    {0, -8000.0f, -7000.0f, 80.0f, 0},
    {1, -8000.0f, -7000.0f, 85.0f, 5},
    {2, -8000.0f, -6000.0f, 95.0f, 5},
    {3, -8000.0f, -7000.0f, 85.0f, 0},
    {4, -8000.0f, -7000.0f, 80.0f, 0},
};
// The second row is keyed to section 3, the last one, which is the case that
// BankInfoInTheLastSectionStaysOnTheTable needs.
vx::SBankCell const BANK_RIGHT[] = {
    {0, 7000.0f, 8000.0f, 80.0f, 0},
    {3, 5000.0f, 6000.0f, 85.0f, 5},
    {4, 5000.0f, 6000.0f, 80.0f, 0},
};
// A row holds until the next row's odometer, so the kind 0 row at 20000 is what ends the kind 2
// zone begun at 10000.
vx::SSurfaceCell const SURFACE_LEFT[] = {
    {0.0f, -8000.0f, 8000.0f, 0},
    {10000.0f, -8000.0f, -4000.0f, 2},
    {20000.0f, -8000.0f, -4000.0f, 0},
    {LENGTH, -8000.0f, 8000.0f, 0},
};
// Overlaps the left table's zone from 15000 to 20000, so that a query can meet both kinds at once.
vx::SSurfaceCell const SURFACE_RIGHT[] = {
    {0.0f, -8000.0f, 8000.0f, 0},
    {15000.0f, -5000.0f, 0.0f, 3},
    {25000.0f, -5000.0f, 0.0f, 0},
    {LENGTH, -8000.0f, 8000.0f, 0},
};
// The last value is 0 where the strip lies and 1 outside it. The strip from 4000 to 9000 therefore
// contains the stripes at 4300 and 8600 but not the one at 12900.
vx::SZebraCell const ZEBRA_LEFT[] = {
    {0.0f, -8000.0f, -7000.0f, 1},
    {4000.0f, -8000.0f, -7000.0f, 0},
    {9000.0f, -8000.0f, -7000.0f, 1},
    {LENGTH, -8000.0f, -7000.0f, 1},
};
vx::SZebraCell const ZEBRA_RIGHT[] = {
    {0.0f, 7000.0f, 8000.0f, 1},
    {LENGTH, 7000.0f, 8000.0f, 1},
};
float const GAP[] = {12000.0f, 30000.0f, LENGTH};
// Unlike surface rows, these zones carry their own end, which leaves 20000 to 25000 uncovered. The
// terminator starts and ends at LENGTH, so it covers nothing.
vx::SAZZone const WALL_LEFT[] = {
    {0.0f, 10000.0f, 1},
    {10000.0f, 20000.0f, 2},
    {25000.0f, 30000.0f, 7},  // a kind the wall table does not know
    {LENGTH, LENGTH, 0},
};
vx::SAZZone const WALL_RIGHT[] = {
    {5000.0f, 15000.0f, 2},
    {LENGTH, LENGTH, 0},
};
// The middle row has a different speed in each column, so a mix-up between two columns shows in
// the interpolated result.
vx::SSpeedCell const SPEED[] = {
    {0.0f, 0.0f, 10000.0f, 10000.0f, 10000.0f, 10000.0f, 10000.0f, 10000.0f},
    {20000.0f, 0.0f, 20000.0f, 22000.0f, 24000.0f, 26000.0f, 28000.0f, 30000.0f},
    {LENGTH, 0.0f, 4000.0f, 4000.0f, 4000.0f, 4000.0f, 4000.0f, 4000.0f},
};
// The second row raises one whole number (1 to 3) and lowers the other (5 to 2), which lets the
// test tell the larger from the smaller.
vx::SLaneData const LANE[] = {
    {0.0f, 1, 5, 0.0f, {0.0f, 100.0f, 200.0f, 300.0f}},
    {LENGTH, 3, 2, 10.0f, {1000.0f, 1100.0f, 1200.0f, 1300.0f}},
};
vx::SOtherSeed const SEED[] = {{0.0f, 1, 2, 3.0f}, {20000.0f, 4, 5, 6.0f}, {LENGTH, 0, 0, 0.0f}};
// Value 1 blocks lane changes and value 2 blocks the ten start, as the zone test below shows.
vx::SAZZone const LANE_CHANGE[] = {
    {2000.0f, 4000.0f, 1},
    {6000.0f, 8000.0f, 2},
    {LENGTH, LENGTH, 0},
};
// The last two signs cover the same stretch and differ only in junction state, so the odometer
// alone cannot choose between them.
vx::SSignCell const SIGN[] = {
    {1000.0f, 5000.0f, 9, vx::EJctState_NONE},
    {6000.0f, 9000.0f, 5, vx::EJctState_Left},
    {6000.0f, 9000.0f, 6, vx::EJctState_Right},
    {LENGTH, LENGTH, 0, vx::EJctState_NONE},
};
vx::SAZZone const NOTICE[] = {{3000.0f, 6000.0f, 4}, {LENGTH, LENGTH, 0}};
// Just a terminator, to cover a table without any rows.
vx::SAZZone const WATCH[] = {{LENGTH, LENGTH, 0}};
vx::SOnComerCell const ON_COMER[] = {
    {-0.001f, {0, 0.0f}},
    {10000.0f, {2, 100.0f}},
    {20000.0f, {0, 300.0f}},
    {LENGTH, {0, 0.0f}},
};
vx::SPillar const PILLAR[] = {{nullptr, 0.0f, 0.0f, 0}};

// Fills the fields by position, so the order here must follow the struct's declaration. Counts are
// 0 until InitAux runs. The two decision odometers come out negative because the area is only 36 m
// long; the tests here do not read them.
SAreaData MakeArea() {
    return SAreaData{vx::EAreaId_NONE, "Test", nullptr, nullptr, nullptr, nullptr,
                     vx::EJctBlockId_NONE, vx::EJctBlockId_NONE, LENGTH, SECTIONS, 4,
                     LENGTH - 100000.0f, 0.0f, LENGTH - 180000.0f,
                     {BANK_LEFT, 0}, {BANK_RIGHT, 0}, {SURFACE_LEFT, 0}, {SURFACE_RIGHT, 0},
                     {ZEBRA_LEFT, 0}, {ZEBRA_RIGHT, 0}, {GAP, 0}, {WALL_LEFT, 0}, {WALL_RIGHT, 0},
                     {SPEED, 0}, {LANE, 0}, {SEED, 0}, {LANE_CHANGE, 0}, {SIGN, 0}, {NOTICE, 0},
                     {WATCH, 0}, {ON_COMER, 0}, PILLAR};
}

class AreaQueries : public ::testing::Test {
protected:
    // Runs before each test, so a test that changes the area cannot affect the next one.
    void SetUp() override {
        area = MakeArea();
        area.InitAux();
    }
    SAreaData area{};
};

// Expected counts are one less than the rows written in each table: five left kerb rows give 4,
// and the watch table's lone terminator gives 0.
TEST_F(AreaQueries, InitAuxCountsRowsBeforeTheTerminator) {
    EXPECT_EQ(area.bankLeft.nCount, 4);
    EXPECT_EQ(area.bankRight.nCount, 2);
    EXPECT_EQ(area.surfaceLeft.nCount, 3);
    EXPECT_EQ(area.zebraLeft.nCount, 3);
    EXPECT_EQ(area.zebraRight.nCount, 1);
    EXPECT_EQ(area.gap.nCount, 2);
    EXPECT_EQ(area.wallLeft.nCount, 3);
    EXPECT_EQ(area.speed.nCount, 2);
    EXPECT_EQ(area.lane.nCount, 1);
    EXPECT_EQ(area.otherSeed.nCount, 2);
    EXPECT_EQ(area.sign.nCount, 3);
    EXPECT_EQ(area.watch.nCount, 0);
    EXPECT_EQ(area.onComer.nCount, 3);
    // Running it again on an area that already has its counts must give the same number, not add
    // to it.
    SAreaData again = area;
    again.InitAux();
    EXPECT_EQ(again.bankLeft.nCount, area.bankLeft.nCount);
}

// A section owns the odometers after its start up to and including its end: 10000 is still section
// 0 and 10000.5 is section 1. Values outside the course are clamped to the first or last section.
TEST_F(AreaQueries, SectionSearchPutsABoundaryInTheEarlierSection) {
    struct Case {
        float az;
        int section;
    };
    Case const cases[] = {
        {-500.0f, 0}, {0.0f, 0}, {9999.0f, 0}, {10000.0f, 0}, {10000.5f, 1}, {20000.0f, 1},
        {27999.0f, 2}, {28000.0f, 2}, {36000.0f, 3}, {50000.0f, 3},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(area.SearchSectionCur(c.az), c.section) << c.az;
    }
}

// The count is the number of intervals, so a count of 2 also reads the key at index 2 as the upper
// end. With 0 or 1 there is nothing to choose and the result is 0, even for 15, which lies past
// the first interval.
TEST(AreaSearch, CountsOfZeroAndOneGiveTheFirstRow) {
    float const keys[] = {0.0f, 10.0f, 20.0f};
    auto const key = [&keys](int i) { return keys[i]; };
    EXPECT_EQ(vx::SearchInterval(0, 15.0f, key), 0);
    EXPECT_EQ(vx::SearchInterval(1, 15.0f, key), 0);
    EXPECT_EQ(vx::SearchInterval(2, 15.0f, key), 1);
    EXPECT_EQ(vx::SearchInterval(2, 10.0f, key), 0);
}

TEST_F(AreaQueries, SpeedAndLaneRowsInterpolateClampedToTheirInterval) {
    // A key equal to a row's odometer belongs to the interval before it, here row 0.
    EXPECT_EQ(area.GetSpeedCellCur(20000.0f), 0);
    EXPECT_EQ(area.GetSpeedCellCur(20001.0f), 1);
    EXPECT_EQ(area.GetSpeedCellKeyAZ(30000.0f), 20000.0f);
    // Halfway between the rows at 0 and 20000: (10000 + 20000) / 2 = 15000 for the first speed and
    // (10000 + 30000) / 2 = 20000 for the last.
    vx::SSpeedCell const half = area.GetSpeedCell(10000.0f);
    EXPECT_FLOAT_EQ(half.fNorm, 15000.0f);
    EXPECT_FLOAT_EQ(half.f22Pow, 20000.0f);
    // Halfway from 20000 to the terminator at 36000: (20000 + 4000) / 2 = 12000. The terminator's
    // speeds therefore matter, because the last row blends towards them.
    EXPECT_FLOAT_EQ(area.GetSpeedCell(28000.0f).fNorm, 12000.0f);
    EXPECT_FLOAT_EQ(area.GetSpeedCell(99999.0f).fNorm, 4000.0f);  // clamped at the terminator

    // 18000 is the middle of the single interval, so lane 0 becomes (0 + 1000) / 2 = 500.
    vx::SLaneData const lane = area.GetLaneData(LENGTH / 2);
    EXPECT_FLOAT_EQ(lane.fLane[0], 500.0f);
    EXPECT_FLOAT_EQ(lane.fC, 5.0f);
    EXPECT_EQ(lane.nA, 3);  // the larger of the two rows
    EXPECT_EQ(lane.nB, 2);  // the smaller
    // Before the first row the blend stays at that row instead of running on below it.
    EXPECT_FLOAT_EQ(area.GetLaneData(-1000.0f).fLane[3], 300.0f);
}

// Valid indexes run from 0 to nCount - 1. Other indexes give null, so a caller must test the
// pointer before reading the seed.
TEST_F(AreaQueries, OtherSeedsAreReachedOnlyByValidIndexes) {
    EXPECT_EQ(area.GetOtherSeedCur(25000.0f), 1);
    ASSERT_NE(area.pOtherSeed(1), nullptr);
    EXPECT_EQ(area.pOtherSeed(1)->nA, 4);
    EXPECT_EQ(area.pOtherSeed(2), nullptr);  // the terminator
    EXPECT_EQ(area.pOtherSeed(-1), nullptr);
}

TEST_F(AreaQueries, ZonesHoldFromTheirStartUpToButNotIncludingTheirEnd) {
    // The start of a table's first row is found, since the search has no earlier row to fall back
    // to: 2000 is blocked at once. At 4000 the same row is looked up, but its end no longer
    // belongs to it.
    EXPECT_EQ(area.CheckLaneChangeEnable(1999.0f), 1);
    EXPECT_EQ(area.CheckLaneChangeEnable(2000.0f), 0);
    EXPECT_EQ(area.CheckLaneChangeEnable(4000.0f), 1);
    EXPECT_EQ(area.CheckTenStartEnable(3000.0f), 1);
    EXPECT_EQ(area.CheckTenStartEnable(6500.0f), 0);
    // The search puts a key equal to a row's start into the row before it, so a zone that starts
    // exactly there is not found at its first odometer.
    EXPECT_EQ(area.CheckTenStartEnable(6000.0f), 1);
    EXPECT_EQ(area.GetNoticeFlag(3000.0f), 4);
    EXPECT_EQ(area.GetNoticeFlag(6000.0f), 0);
    // With no rows counted, the search yields row 0, the terminator, whose empty range holds no
    // odometer.
    EXPECT_EQ(area.GetWatchFlag(1000.0f), 0);
}

// A negative lateral reads the left table, anything else the right one. The row found by the
// search still has to contain the odometer, which is why 22000 lands on the 10000 to 20000 zone
// and yields no wall.
TEST_F(AreaQueries, GuardRailReadsTheSideOfTheLateralSign) {
    EXPECT_EQ(area.CheckGuardRail(5000.0f, -1.0f), vx::EWall_1);
    EXPECT_EQ(area.CheckGuardRail(10001.0f, -1.0f), vx::EWall_2);
    EXPECT_EQ(area.CheckGuardRail(10000.0f, -1.0f), vx::EWall_0);   // the boundary, see above
    EXPECT_EQ(area.CheckGuardRail(22000.0f, -1.0f), vx::EWall_0);   // between zones
    EXPECT_EQ(area.CheckGuardRail(27000.0f, -1.0f), vx::EWall_0);   // unknown kind
    EXPECT_EQ(area.CheckGuardRail(5000.0f, 0.0f), vx::EWall_2);     // 0 reads the right side
    EXPECT_EQ(area.CheckGuardRail(4999.0f, 1.0f), vx::EWall_0);
}

// A sign needs both its stretch and its junction state to match, so at 7000 the answer is 5, 6 or
// 0 depending on the state passed in.
TEST_F(AreaQueries, SignsMatchTheirJunctionState) {
    EXPECT_EQ(area.GetSign(1000.0f, vx::EJctState_NONE), 9);
    EXPECT_EQ(area.GetSign(5000.0f, vx::EJctState_NONE), 0);
    EXPECT_EQ(area.GetSign(7000.0f, vx::EJctState_NONE), 0);
    EXPECT_EQ(area.GetSign(7000.0f, vx::EJctState_Left), 5);
    EXPECT_EQ(area.GetSign(7000.0f, vx::EJctState_Right), 6);
}

TEST_F(AreaQueries, OncomingOriginInterpolatesWithoutClamping) {
    vx::SOnComerOrigin const none = area.GetOnComerOrigin(0.0f);
    EXPECT_EQ(none.nKind, 0);
    // Halfway between 100 at 10000 and 300 at 20000, which gives 200. The kind comes from the
    // earlier row here, since the later one has 0.
    vx::SOnComerOrigin const mid = area.GetOnComerOrigin(15000.0f);
    EXPECT_EQ(mid.nKind, 2);
    EXPECT_FLOAT_EQ(mid.fValue, 200.0f);
    // The reverse case: the kind comes from the second origin because the first has 0. The value
    // runs from 0 to 10 and is 5 at the midpoint.
    vx::SOnComerOrigin const bridged = vx::SOnComerOrigin{0, 0.0f}.Bridge({3, 10.0f}, 0.5f);
    EXPECT_EQ(bridged.nKind, 3);
    EXPECT_FLOAT_EQ(bridged.fValue, 5.0f);
}

// The left band ends at -4000, and 950 more makes -3050 the last lateral that counts. At 17000 and
// -3500 both zones apply, kind 2 and kind 3, and the larger is returned.
TEST_F(AreaQueries, SurfaceBandsAreWidenedBy950AndTheRightTableWinsWithItsLargerKind) {
    struct Case {
        float az, lateral;
        int kind;
    };
    Case const cases[] = {
        {12000.0f, -6000.0f, 2},   // left zone
        {12000.0f, -3050.0f, 2},   // 950 outside the band's end
        {12000.0f, -3049.0f, 0},   // 951 outside
        {17000.0f, -3500.0f, 3},   // both zones hold: the larger kind
        {22000.0f, -1000.0f, 3},   // right zone only
        {5000.0f, 0.0f, 0},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(area.CheckSurface(c.az, c.lateral), c.kind) << c.az << " " << c.lateral;
    }
}

// A stripe counts when the step from the first odometer to the second passes a multiple of 4300.
// The band's inner edge at -7000 is widened by 950, so -6050 still counts and -6049 does not.
TEST_F(AreaQueries, ZebraCountsStripesEvery4300InsideTheBand) {
    EXPECT_EQ(area.CheckZebra(4299.0f, 4301.0f, -7500.0f), 1);
    EXPECT_EQ(area.CheckZebra(4301.0f, 4299.0f, -7500.0f), 1);   // either direction
    EXPECT_EQ(area.CheckZebra(4301.0f, 4400.0f, -7500.0f), 0);
    EXPECT_EQ(area.CheckZebra(8599.0f, 8601.0f, -6050.0f), 1);   // 950 inside the margin
    EXPECT_EQ(area.CheckZebra(8599.0f, 8601.0f, -6049.0f), 0);   // 951 outside the band
    EXPECT_EQ(area.CheckZebra(12899.0f, 12901.0f, -7500.0f), 0); // outside the zone
}

// The step is shifted by 1400 both ways and tested against the joints. 10500 to 10700 becomes
// 11900 to 12100 ahead, while 13300 to 13500 becomes the same range behind; both cross 12000.
TEST_F(AreaQueries, GapLooks1400AheadAndBehind) {
    EXPECT_EQ(area.CheckGap(10500.0f, 10700.0f), 1);   // 1400 ahead crosses 12000
    EXPECT_EQ(area.CheckGap(13300.0f, 13500.0f), 1);   // 1400 behind crosses 12000
    EXPECT_EQ(area.CheckGap(11000.0f, 11100.0f), 0);
    EXPECT_EQ(area.CheckGap(10700.0f, 10500.0f), 1);   // either direction
    EXPECT_EQ(area.CheckGap(10600.0f, 10500.0f), 0);   // 1400 ahead only reaches the joint
}

TEST_F(AreaQueries, BankInfoAddsTheSidesAndTakesTheRoadMiddleFromTheNextRows) {
    // Section 1 at its middle: the band widens from row 1 to row 2 (-7000 to -6000).
    vx::STouchInfo const left = area.GetBankInfo(15000.0f, -6600.0f);
    EXPECT_EQ(left.nBankKind, 5);
    // Height and band are blended along the section: (85 + 95) / 2 = 90, and the inner edge lies
    // at -6500 halfway. That is why -6600 is on the kerb and -6400 is not.
    EXPECT_FLOAT_EQ(left.fBankHeight, 90.0f);
    EXPECT_EQ(left.fHeight, 0.0f);
    EXPECT_EQ(area.GetBankInfo(15000.0f, -6400.0f).nBankKind, 0);
    EXPECT_EQ(area.GetBankInfo(15000.0f, 0.0f).nBankKind, 0);
    EXPECT_EQ(area.GetBankInfo(5000.0f, -7500.0f).nBankKind, 0);   // before the zone
    // This overload takes the section and the fraction along it directly. At fraction 0 the band
    // starts at exactly -8000, and a lateral equal to that edge is not on the kerb.
    EXPECT_EQ(area.GetBankInfo(1, 0.0f, -8000.0f).nBankKind, 0);   // the band's edges are open
}

TEST_F(AreaQueries, BankInfoInTheLastSectionStaysOnTheTable) {
    // Section 3 would take its road middle from rows 4 and 5; row 5 does not exist, so the last
    // row is used: the middle is 0 and the band 5000..6000 holds.
    vx::STouchInfo const right = area.GetBankInfo(3, 0.5f, 5500.0f);
    EXPECT_EQ(right.nBankKind, 5);
    // Halfway between the section 3 row and the terminator: (85 + 80) / 2. The left table's row
    // for this section has kind 0 and adds nothing.
    EXPECT_FLOAT_EQ(right.fBankHeight, 82.5f);
}

TEST_F(AreaQueries, RoadEdgesInterpolateAndExtrapolatePastTheLastRow) {
    geo::CVector3 left, right, point;
    // The last argument places the point between the centre line and an edge: 0.5 is half of the
    // way to the right edge at 8000, hence z 4000. It is not a fraction from left to right, which
    // would give 0.
    area.GetCPLineApprox(&left, &right, &point, 15000.0f, 0.5f);
    EXPECT_FLOAT_EQ(left.x, 15000.0f);
    EXPECT_FLOAT_EQ(left.z, -8000.0f);
    EXPECT_FLOAT_EQ(right.z, 8000.0f);
    EXPECT_FLOAT_EQ(left.y, 1500.0f);
    EXPECT_FLOAT_EQ(point.z, 4000.0f);
    // 4 m past the end. The last section runs from 28000 to 36000, so the fraction is 1.5: height
    // 2800 + 1.5 * 800 = 4000 and left edge -8000 + 1.5 * 2000 = -5000.
    area.GetCPLineApprox(&left, &right, 40000.0f);
    EXPECT_FLOAT_EQ(left.x, 40000.0f);
    EXPECT_FLOAT_EQ(left.y, 4000.0f);
    EXPECT_FLOAT_EQ(left.z, -5000.0f);   // the narrowing continues
}

TEST(AreaCurvature, InverseRadiusOfAnArcSampledInSections) {
    // Rows on a circle of radius 100 m, 10 degrees apart.
    vx::SSectionData rows[6];
    float const radius = 100000.0f;
    for (int i = 0; i < 6; ++i) {
        float const a = i * 10.0f * geo::CAngle::DEG2RAD;
        // The lateral vectors are left at 0, so the curvature has to come from the rows' positions
        // and odometers alone.
        rows[i] = {
            radius * a, radius * std::sin(a), radius * (1 - std::cos(a)), 0, 0, -5000, 5000, 0, 0,
            0};
    }
    SAreaData area = MakeArea();
    // Replacing the section table needs no InitAux, as its count is set by hand: six rows make
    // five sections.
    area.pSection = rows;
    area.nSection = 5;
    // Turn of 10 degrees over a chord of 2 R sin(5 degrees).
    float const expected =
        10.0f * geo::CAngle::DEG2RAD / (2 * radius * std::sin(5.0f * geo::CAngle::DEG2RAD));
    EXPECT_NEAR(area.GetInvRadiusApprox(1000.0f), expected, expected * 2e-3f);
    // Section 4 is the last and no row follows rows[5], yet the answer must be the same as at the
    // start.
    EXPECT_NEAR(area.GetInvRadiusApprox(rows[4].fAZ + 10.0f), expected, expected * 2e-3f);
}

// With counts of 0 the searches return row 0. For the wall at 15000 that row ends at 10000, so the
// answer is no wall, where an initialised area would find the second zone's kind 2.
TEST(AreaCounts, QueriesBeforeInitAnswerFromTheFirstRow) {
    SAreaData const area = MakeArea();
    EXPECT_FLOAT_EQ(area.GetSpeedCell(10000.0f).fNorm, 15000.0f);  // row 0 towards row 1
    EXPECT_EQ(area.CheckGuardRail(15000.0f, -1.0f), vx::EWall_0);
}

// The grid lies at multiples of the interval. Going from 9990 to 10010 passes 10000 in either
// direction, while standing still on 10000 is not a crossing.
TEST(PathInfo, IntervalPulseFiresWhenAStepCrossesTheGrid) {
    // The extra parentheses keep the macro from splitting its arguments at the comma between the
    // braces.
    EXPECT_EQ((vx::SPathInfo2{9990.0f, 10010.0f}.CheckIntervalPulse(5000.0f)), 1);
    EXPECT_EQ((vx::SPathInfo2{10010.0f, 9990.0f}.CheckIntervalPulse(5000.0f)), 1);
    EXPECT_EQ((vx::SPathInfo2{10010.0f, 10020.0f}.CheckIntervalPulse(5000.0f)), 0);
    EXPECT_EQ((vx::SPathInfo2{10000.0f, 10000.0f}.CheckIntervalPulse(5000.0f)), 0);
}

}  // namespace
