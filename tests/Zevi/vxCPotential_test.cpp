/*
 * Checks the chart a car steers by: a row of 81 cells, 200 mm apart, with the car at cell 40 and
 * higher values where it should not go. Prep places the chart around the car's lateral position
 * and comes before the walls, lane valleys, avoidance tents and tracking valleys are put on.
 * GetSteer then reads the slopes on both sides of cell 40 and steers downhill, negative steering
 * being toward the lower cells. The remaining tests cover the peak search, the reshaping into a
 * valley and the record that sets the tent's size and timing.
 */
#include "Zevi/vxCPotential.h"
#include "Zevi/vxCPotentialData.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using vx::CPotential;
using vx::SPotentialInfo;

SPotentialInfo Car(float odo, float speed, float lateral) {
    return SPotentialInfo{0, 0, odo, speed, lateral, 0.0f};
}

// A flat chart for a car at lateral 0, every cell holding the same value.
CPotential Level(float value) {
    CPotential chart;
    // The car's lateral position must be known before cells have a place on the road, so Prep
    // comes first here too.
    chart.Prep(Car(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < CPotential::CELLS; ++i) chart.SetCell(i, value);
    return chart;
}

// Four lanes 3500 mm apart, the same all along one area.
constexpr float LANES[4] = {-5250.0f, -1750.0f, 1750.0f, 5250.0f};

// The area points at this object's own rows and the path at its area, so a copy would still refer
// to the original. Use it in place, as the tests do.
struct LaneArea {
    LaneArea() {
        for (vx::SLaneData& row : rows) {
            row = vx::SLaneData{0.0f, 0, 0, 0.0f, {LANES[0], LANES[1], LANES[2], LANES[3]}};
        }
        // Only one row is counted; this second one closes it at the end of the area.
        rows[1].fAZ = 100000.0f;
        area.fLength = 100000.0f;
        area.lane = {rows, 1};
        path.pArea = &area;
        path.fAZ = 40000.0f;
    }
    vx::SLaneData rows[2];
    vx::SAreaData area{};
    vx::SPathInfo path;
};

TEST(PotentialSteer, FlatChartGivesNoSteering) {
    EXPECT_FLOAT_EQ(Level(0.0f).GetSteer(), 0.0f);
    EXPECT_FLOAT_EQ(Level(5000.0f).GetSteer(), 0.0f);
}

TEST(PotentialSteer, CarOutsideTheOutermostLaneSteersFullyBackToTheRoad) {
    LaneArea const lanes;
    struct Case {
        float lateral;
        float steer;
    };
    // The car is 1000 mm outside the last lane at 5250. Cells 38 and 42 hold 600 and 1400, so both
    // slopes are 1 and the steering is full.
    Case const cases[] = {{6250.0f, -1.0f}, {-6250.0f, 1.0f}};
    for (Case const& c : cases) {
        CPotential chart;
        chart.Prep(Car(0.0f, 20000.0f, c.lateral));
        chart.AddChartLaneSide(lanes.path);
        EXPECT_FLOAT_EQ(chart.Cell(40), 1000.0f) << c.lateral;
        EXPECT_FLOAT_EQ(chart.GetSteer(), c.steer) << c.lateral;
    }
}

TEST(PotentialSteer, WallsRiseOnePerMillimetreOutsideTheGivenPositions) {
    CPotential chart;
    chart.Prep(Car(0.0f, 0.0f, 1000.0f));
    chart.AddChartLaneSide(-1000.0f, 3000.0f);  // -2000 and +2000 from the car
    // Cell 0 lies 8000 mm to the negative side, 6000 beyond the wall. Cells 30 and 50 lie exactly
    // on the walls and stay 0.
    EXPECT_FLOAT_EQ(chart.Cell(0), 6000.0f);
    EXPECT_FLOAT_EQ(chart.Cell(30), 0.0f);
    EXPECT_FLOAT_EQ(chart.Cell(50), 0.0f);
    EXPECT_FLOAT_EQ(chart.Cell(55), 1000.0f);
    EXPECT_FLOAT_EQ(chart.Cell(80), 6000.0f);
}

TEST(PotentialSteer, LaneValleysHoldACarOnAnInnerLaneCentre) {
    LaneArea const lanes;
    CPotential chart;
    chart.Prep(Car(0.0f, 20000.0f, LANES[1]));
    chart.AddChartLaneSide(lanes.path);
    chart.AddChartLaneOn(lanes.path, 0.3f);
    EXPECT_FLOAT_EQ(chart.Cell(40), 0.0f);
    // Cells 38 and 42 are both 400 mm off the centre and hold 120, so slopes of -0.3 and 0.3
    // cancel out.
    EXPECT_FLOAT_EQ(chart.GetSteer(), 0.0f);
    // The valley of lane 0 reaches to the midpoint of lanes 0 and 1, 1750 mm to the negative side.
    EXPECT_FLOAT_EQ(chart.Cell(31), 0.3f * 1700.0f);  // 1800 mm left: nearer lane 0
    EXPECT_FLOAT_EQ(chart.Cell(32), 0.3f * 1600.0f);  // 1600 mm left: still lane 1
}

TEST(PotentialSteer, CarBesideALaneCentreSteersTowardItByTheMeanSlope) {
    LaneArea const lanes;
    CPotential chart;
    chart.Prep(Car(0.0f, 20000.0f, LANES[1] + 300.0f));
    chart.AddChartLaneOn(lanes.path, 0.5f);
    // Cells 38, 40, 42 lie 100, 300 and 700 mm from the centre: slopes 0.25 and 0.5.
    EXPECT_FLOAT_EQ(chart.GetSteer(), -0.375f);
}

TEST(PotentialSteer, ALaneValleyReachesPastTheLastLane) {
    LaneArea const lanes;
    CPotential chart;
    chart.Prep(Car(0.0f, 0.0f, LANES[3] + 4000.0f));
    chart.AddChartLaneOn(lanes.path, 1.0f);
    // On the outer side there is no next lane to take over, so the valley keeps rising with the
    // distance, here 4000 mm at the car and 8000 more at cell 80.
    EXPECT_FLOAT_EQ(chart.Cell(40), 4000.0f);
    EXPECT_FLOAT_EQ(chart.Cell(80), 12000.0f);
}

TEST(PotentialSteer, HighStandingCarLooksSixCellsToEachSide) {
    // Cell 46 raised by 960 (a slope of 0.8 over 1200 mm) is seen only from above 1300.
    struct Case {
        float level;
        float steer;
    };
    // The limit is exclusive. At exactly 1300 the car still compares cells 38 and 42, which are
    // level, and does not notice cell 46.
    Case const cases[] = {{1300.5f, -0.4f}, {1300.0f, 0.0f}};
    for (Case const& c : cases) {
        CPotential chart = Level(c.level);
        chart.SetCell(46, c.level + 960.0f);
        EXPECT_NEAR(chart.GetSteer(), c.steer, 1e-5f) << c.level;
    }
    // At 1300 the near cells count: cell 42 raised by 160 is a slope of 0.4 over 400 mm.
    CPotential chart = Level(1300.0f);
    chart.SetCell(42, 1460.0f);
    EXPECT_NEAR(chart.GetSteer(), -0.2f, 1e-6f);
}

TEST(PotentialSteer, CarOnARidgeFollowsTheSteeperSide) {
    CPotential chart = Level(0.0f);
    // Both neighbours are lower, so the mean of the slopes, 0.15, would understate the way down.
    // The steeper side alone decides, and 0.5 on the left sends the car left.
    chart.SetCell(40, 200.0f);
    chart.SetCell(42, 120.0f);  // left slope 0.5, right slope -0.2
    EXPECT_FLOAT_EQ(chart.GetSteer(), -0.5f);

    chart = Level(0.0f);
    chart.SetCell(38, 120.0f);
    chart.SetCell(40, 200.0f);  // left slope 0.2, right slope -0.5
    EXPECT_FLOAT_EQ(chart.GetSteer(), 0.5f);
}

TEST(PotentialSteer, SteeringIsClampedAtFullLock) {
    CPotential chart = Level(0.0f);
    chart.SetCell(42, 2000.0f);  // right slope 5, mean 2.5
    EXPECT_FLOAT_EQ(chart.GetSteer(), -1.0f);
}

TEST(PotentialAvoid, TentGrowsAsTheTimeToCollisionFalls) {
    // 15 m behind a car 10 m/s slower: 1.5 s to collision, strength (2.3 - 1.5) / 1.3.
    CPotential chart;
    chart.Prep(Car(0.0f, 30000.0f, 0.0f));
    chart.AddChart_Avoid(Car(15000.0f, 20000.0f, 1000.0f), false);
    // The tent is 2100 high at full strength and loses 1 per mm to each side, all scaled by h.
    // Cells 34 and 56 are 2200 mm from the other car and so lie just outside it.
    float const h = (2.3f - 1.5f) / 1.3f;
    EXPECT_NEAR(chart.Cell(45), 2100.0f * h, 0.05f);  // the other car's own cell
    EXPECT_NEAR(chart.Cell(40), 1100.0f * h, 0.05f);
    EXPECT_NEAR(chart.Cell(50), 1100.0f * h, 0.05f);
    EXPECT_FLOAT_EQ(chart.Cell(56), 0.0f);
    EXPECT_FLOAT_EQ(chart.Cell(34), 0.0f);
}

TEST(PotentialAvoid, StrengthByGapAndSpeeds) {
    struct Case {
        char const* what;
        float otherOdo;
        float otherSpeed;
        float peak;  // the tent's height at the other car
    };
    float const own = 30000.0f;
    // Close by, the gap alone gives full strength whatever the speeds, which is why a car pulling
    // away 5 m ahead still counts. Farther ahead the time to collision decides: 10000 mm at 10000
    // mm/s is 1 s, full strength, and 23000 mm is 2.3 s, nothing. Without a closing speed a
    // distant car adds nothing.
    Case const cases[] = {
        {"alongside, 5 m ahead, same speed", 5000.0f, own, 2100.0f},
        {"alongside, 5 m ahead, pulling away", 5000.0f, own + 10000.0f, 2100.0f},
        {"alongside, 1.5 m behind, faster", -1500.0f, own + 5000.0f, 2100.0f},
        {"2.5 m behind, same speed", -2500.0f, own, 0.0f},
        {"1 s to collision", 10000.0f, own - 10000.0f, 2100.0f},
        {"0.5 s to collision", 5000.0f, own - 10000.0f, 2100.0f},
        {"2.3 s to collision", 23000.0f, own - 10000.0f, 0.0f},
        {"20 m ahead, same speed", 20000.0f, own, 0.0f},
        {"20 m ahead, faster", 20000.0f, own + 5000.0f, 0.0f},
    };
    for (Case const& c : cases) {
        CPotential chart;
        chart.Prep(Car(0.0f, own, 0.0f));
        chart.AddChart_Avoid(Car(c.otherOdo, c.otherSpeed, 0.0f), false);
        EXPECT_NEAR(chart.Cell(40), c.peak, 0.05f) << c.what;
    }
}

TEST(PotentialAvoid, CarSteersAwayFromATentBesideIt) {
    CPotential chart;
    chart.Prep(Car(0.0f, 20000.0f, 0.0f));
    // Three metres ahead at equal speed is near enough for the full 2100; the tent's centre is 600
    // mm aside, which leaves 1500 at the car.
    chart.AddChart_Avoid(Car(3000.0f, 20000.0f, 600.0f), false);
    // Cell 40 holds 1500 (> 1300): slopes over cells 34 (300) and 46 (1500) are 1 and 0.
    EXPECT_FLOAT_EQ(chart.Cell(40), 1500.0f);
    EXPECT_FLOAT_EQ(chart.GetSteer(), -0.5f);
}

TEST(PotentialTracking, ParabolicValleyOnTheTarget) {
    CPotential chart;
    chart.Prep(Car(0.0f, 0.0f, 500.0f));
    // Up to 1000 mm from the target the value is 500 times the square of the distance in metres;
    // beyond that it goes on in a straight line with the same slope, 1 per mm, so there is no
    // kink.
    chart.AddChart_Tracking(2500.0f, 1.0f);  // 2000 mm to the positive side
    EXPECT_FLOAT_EQ(chart.Cell(50), 0.0f);
    EXPECT_NEAR(chart.Cell(47), 500.0f * 0.36f, 1e-3f);   // 600 mm off
    EXPECT_FLOAT_EQ(chart.Cell(45), 500.0f);             // 1000 mm off
    EXPECT_FLOAT_EQ(chart.Cell(40), 1500.0f);            // 2000 mm off: 500 (2 x 2 - 1)
    // Standing high, the car looks 1200 mm aside: slopes -1 and -0.98 send it toward the target.
    EXPECT_NEAR(chart.GetSteer(), (1.0f + 1180.0f / 1200.0f) / 2.0f, 1e-5f);

    CPotential weighted;
    weighted.Prep(Car(0.0f, 0.0f, 500.0f));
    // This form takes the target from the other car's lateral position. The weight halves the 1500
    // found above.
    weighted.AddChart_Tracking(Car(0.0f, 0.0f, 2500.0f), 0.5f);
    EXPECT_FLOAT_EQ(weighted.Cell(40), 750.0f);
}

TEST(PotentialPeak, HighestCellBetweenTheCarAndAPosition) {
    CPotential chart = Level(0.0f);
    chart.SetCell(0, 50.0f);
    chart.SetCell(38, 7.0f);
    chart.SetCell(39, 5.0f);
    chart.SetCell(41, 3.0f);
    chart.SetCell(42, 9.0f);
    chart.SetCell(80, 100.0f);
    // Returned when no cell lies between the car and the position, so that any real height
    // compares higher.
    float const lowest = std::numeric_limits<float>::lowest();
    struct Case {
        float lateral;
        float peak;
    };
    // Neither the car's cell nor the one holding the position counts, and positions round down to
    // a cell. So 250 is cell 41 with nothing in between, while -250 is cell 38 and leaves cell 39,
    // with 5. Off the negative end cell 0 still counts and gives 50; off the positive end cell 80
    // does not, so the result is 9 and not 100.
    Case const cases[] = {
        {150.0f, lowest},  {-150.0f, lowest}, {250.0f, lowest},  {450.0f, 3.0f},
        {650.0f, 9.0f},    {-250.0f, 5.0f},   {-450.0f, 7.0f},   {20000.0f, 9.0f},
        {-20000.0f, 50.0f},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(chart.GetChartPeak(c.lateral), c.peak) << c.lateral;
    }
}

TEST(PotentialValley, ChartRisesAwayFromTheValleyAtItsSteepestRiseSoFar) {
    CPotential chart = Level(0.0f);
    // Rises are taken from the original cells: 100, then -50 and 0, which are replaced by the 100
    // already seen, then 250 from cell 43 to 44. The new heights are therefore 100, 200, 300 and
    // 550, and 250 more for each cell after that.
    float const above[] = {100.0f, 50.0f, 50.0f, 300.0f};  // cells 41..44, then 300 onward
    for (int i = 41; i < CPotential::CELLS; ++i) chart.SetCell(i, i <= 44 ? above[i - 41] : 300.0f);
    chart.SetCell(39, -100.0f);
    chart.ValleyChart(0.0f);
    EXPECT_FLOAT_EQ(chart.Cell(40), 0.0f);
    EXPECT_FLOAT_EQ(chart.Cell(41), 100.0f);
    EXPECT_FLOAT_EQ(chart.Cell(42), 200.0f);
    EXPECT_FLOAT_EQ(chart.Cell(43), 300.0f);
    EXPECT_FLOAT_EQ(chart.Cell(44), 550.0f);
    EXPECT_FLOAT_EQ(chart.Cell(80), 550.0f + 36.0f * 250.0f);
    // Below the valley the first step falls and stays; the rise of 100 after it is kept up.
    EXPECT_FLOAT_EQ(chart.Cell(39), -100.0f);
    EXPECT_FLOAT_EQ(chart.Cell(38), 0.0f);
    EXPECT_FLOAT_EQ(chart.Cell(0), 3800.0f);
}

TEST(PotentialValley, ValleyCellStaysInsideTheChart) {
    CPotential chart = Level(0.0f);
    chart.SetCell(0, 10.0f);
    chart.SetCell(1, 10.0f);
    // A position far outside is brought to cell 2, which leaves two cells on that side. Cell 1
    // rises by 10 and cell 0 repeats that rise.
    chart.ValleyChart(-50000.0f);  // cell 2
    EXPECT_FLOAT_EQ(chart.Cell(1), 10.0f);
    EXPECT_FLOAT_EQ(chart.Cell(0), 20.0f);
    EXPECT_FLOAT_EQ(chart.Cell(80), 0.0f);
}

TEST(PotentialData, EveryCarSharesTheCapitalRecordAndBridgeInterpolates) {
    vx::SPotentialData const& d = vx::ReferPotentialData(3, true);
    // Compared by address: neither the index nor the flag selects another record.
    EXPECT_EQ(&d, &vx::Potential_Capital);
    EXPECT_EQ(&vx::ReferPotentialData(0, false), &vx::Potential_Capital);
    vx::SPotentialData const other = {3.0f, 4100.0f, 2.0f, 3.3f, 4000.0f, -5000.0f};
    // Halfway between the two records, so the results also show what the shared one holds: a
    // height of 1, a half width of 2100, times of 1 and 2.3 s and gaps of 2000 and -7000 mm.
    vx::SPotentialData const mid = d.Bridge(other, 0.5f);
    EXPECT_FLOAT_EQ(mid.fHeight, 2.0f);
    EXPECT_FLOAT_EQ(mid.fHalfWidth, 3100.0f);
    EXPECT_FLOAT_EQ(mid.fNearTime, 1.5f);
    EXPECT_FLOAT_EQ(mid.fFarTime, 2.8f);
    EXPECT_FLOAT_EQ(mid.fGapBehind, 3000.0f);
    EXPECT_FLOAT_EQ(mid.fGapAhead, -6000.0f);

    vx::CPotentialData const tent(&d, 0.5f);
    // 2100 less 100 is 2000, halved by the strength of 0.5. The distance counts without its sign,
    // so the tent ends at -2100 as well.
    EXPECT_FLOAT_EQ(tent.GetPotential(100.0f), 1000.0f);
    EXPECT_FLOAT_EQ(tent.GetPotential(-2100.0f), 0.0f);
}

}  // namespace
