#include "Zevi/vxCSampler.h"

#include "Geo/geoCVector2.h"
#include "Zevi/Area/vxTestCourse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace vx;

constexpr float INTERVAL = 3.0f / 55.0f;  // s, a trail recorded at 55 steps per second

// A trail on a straight, level, 15 m wide test road of 3 km: samples every `spacing` mm along
// the centre, all with the same heading.
class TrailShape : public ::testing::Test {
protected:
    void SetUp() override {
        road = course.AddArea({{3000000.0f, 0.0f}});
        course.Link(road, road);
    }

    CSampler Trail(int count, float firstOdo, float spacing, int16_t heading = 0) {
        CSampler trail;
        for (int i = 0; i < count; ++i) {
            SSampleInfo091028 s;
            s.Odo = firstOdo + spacing * i;
            s.H = 500.0f;
            s.rot.a[1] = geo::CAngle(heading);
            s.nAreaId = road->eId;
            s.Id = SSampleInfo091028::NO_HIT_ID;
            trail.pSampleAry.push_back(s);
        }
        trail.nSampleMax = trail.nSampleNum = count;
        trail.fSampleSec = INTERVAL;
        trail.pAreaPtAry = {road, nullptr};
        trail.nAreaNum = 1;
        return trail;
    }

    vxtest::CTestCourse course;
    SAreaData* road = nullptr;
};

TEST_F(TrailShape, GridOffsetOfNothingLeavesTheTrailAlone) {
    CSampler trail = Trail(60, 75000.0f, 1500.0f, 1234);
    trail.pSampleAry[7].fPX = -2000.0f;
    CSampler const before = [&] { CSampler c; c.Copy(trail); return c; }();
    trail.OffsetGrid(75000.0f, 0.0f);
    for (int i = 0; i < 60; ++i) {
        SSampleInfo091028 const& s = trail.pSampleAry[i];
        EXPECT_FLOAT_EQ(s.Odo, before.pSampleAry[i].Odo) << i;
        EXPECT_FLOAT_EQ(s.fPX, before.pSampleAry[i].fPX) << i;
        EXPECT_EQ(s.rot.a[1].Units(), 1234) << i;
        EXPECT_EQ(s.H, 500.0f) << i;
        EXPECT_EQ(s.nAreaId, road->eId) << i;
    }
}

TEST_F(TrailShape, GridOffsetFadesOutAlongTheCourse) {
    // Grid slot 2 m ahead and 3 m to the side of the recorded start: the displacement is taken
    // back over 3000 / tan(0.06979613) = 42.91 m.
    float const start = 75000.0f;
    float const dO = 2000.0f;
    float const dL = 3000.0f;
    float const merge = 3000.0f / std::tan(0.06979613f);
    ASSERT_NEAR(merge, 42912.0f, 5.0f);
    CSampler trail = Trail(80, start, 1000.0f);
    trail.OffsetGrid(start + dO, dL);

    EXPECT_FLOAT_EQ(trail.pSampleAry[0].Odo, start + dO);
    EXPECT_FLOAT_EQ(trail.pSampleAry[0].fPX, dL);
    for (int i = 0; i < 80; ++i) {
        float const o = start + 1000.0f * i;
        // AreaCos by hand: 1 at the start, 0 at the merge end, (1 - cos(pi u)) / 2 between.
        auto weight = [&](float x) {
            float const u = (x - (start + merge)) / (start - (start + merge));
            return u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : (1.0f - std::cos(3.14159265f * u)) / 2.0f);
        };
        float const w1 = weight(o);
        float const w2 = weight(o + 1000.0f);
        SSampleInfo091028 const& s = trail.pSampleAry[i];
        EXPECT_NEAR(s.Odo, o + dO * w1, 2.0f) << i;
        EXPECT_NEAR(s.fPX, dL * w1, 2.0f) << i;
        float const turn = 10430.378f * std::atan2(-(w2 - w1) * dL, 1000.0f + (w2 - w1) * dO);
        EXPECT_NEAR(s.rot.a[1].Units(), turn, 4.0f) << i;  // AreaCos runs through a 16-bit angle
        EXPECT_EQ(s.H, 500.0f) << i;
    }
    // Halfway to the merge end the sample is moved by half the offset; beyond it, not at all.
    int const half = static_cast<int>(std::lround(merge / 2000.0f));
    EXPECT_NEAR(trail.pSampleAry[half].fPX, dL * 0.5f, 0.02f * dL);
    EXPECT_EQ(trail.pSampleAry[50].Odo, start + 50000.0f);
    EXPECT_EQ(trail.pSampleAry[50].fPX, 0.0f);
    EXPECT_EQ(trail.pSampleAry[50].rot.a[1].Units(), 0);
}

TEST_F(TrailShape, GridOffsetKeepsTheStartOnTheRoad) {
    CSampler trail = Trail(40, 75000.0f, 1000.0f);
    trail.OffsetGrid(75000.0f, 9000.0f);  // the road ends 7.5 m right of the centre
    EXPECT_FLOAT_EQ(trail.pSampleAry[0].fPX, vxtest::CTestCourse::HALF_WIDTH);
    EXPECT_GT(trail.pSampleAry[39].fPX, 0.0f);
    EXPECT_LT(trail.pSampleAry[39].fPX, vxtest::CTestCourse::HALF_WIDTH);
}

TEST_F(TrailShape, ZoneSmoothingOfAStraightLineStaysOnIt) {
    CSampler trail = Trail(20, 1000.0f, 700.0f);
    for (SSampleInfo091028& s : trail.pSampleAry) {
        s.fPX = 0.25f * s.Odo;  // a straight line across the road
    }
    trail.SmoothZoneCoordinate(2, 5, 17);
    for (int i = 2; i <= 17; ++i) {
        SSampleInfo091028 const& s = trail.pSampleAry[i];
        EXPECT_NEAR(s.fPX, 0.25f * s.Odo, 0.01f) << i;
        if (i > 2) {
            EXPECT_GT(s.Odo, trail.pSampleAry[i - 1].Odo) << i;
        }
    }
    EXPECT_FLOAT_EQ(trail.pSampleAry[2].Odo, 2400.0f);
    EXPECT_FLOAT_EQ(trail.pSampleAry[17].Odo, 12900.0f);
    // With the middle halfway the parameter advances evenly: every sample stays where it was.
    CSampler even = Trail(20, 1000.0f, 700.0f);
    even.SmoothZoneCoordinate(3, 9, 15);
    for (int i = 3; i <= 15; ++i) {
        EXPECT_NEAR(even.pSampleAry[i].Odo, 1000.0f + 700.0f * i, 0.01f) << i;
        EXPECT_NEAR(even.pSampleAry[i].fPX, 0.0f, 0.01f) << i;
    }
}

TEST_F(TrailShape, ZoneSmoothingHalvesASingleKink) {
    // (0, 0), (10, 4), (20, 0): control points (-5, -2), (5, 2), (15, 2), (25, -2); the middle
    // sample lands on the joint of the two spans, halfway between (5, 2) and (15, 2).
    CSampler trail = Trail(3, 0.0f, 10.0f);
    trail.pSampleAry[1].fPX = 4.0f;
    trail.pSampleAry[1].H = 77.0f;
    trail.SmoothZoneCoordinate(0, 1, 2);
    EXPECT_NEAR(trail.pSampleAry[0].Odo, 0.0f, 1e-4f);
    EXPECT_NEAR(trail.pSampleAry[0].fPX, 0.0f, 1e-4f);
    EXPECT_NEAR(trail.pSampleAry[1].Odo, 10.0f, 1e-4f);
    EXPECT_NEAR(trail.pSampleAry[1].fPX, 2.0f, 1e-4f);
    EXPECT_NEAR(trail.pSampleAry[2].Odo, 20.0f, 1e-4f);
    EXPECT_NEAR(trail.pSampleAry[2].fPX, 0.0f, 1e-4f);
    EXPECT_EQ(trail.pSampleAry[1].H, 77.0f);  // only the odometer and the lateral position change

    for (auto const& zone : {std::vector<int>{0, 0, 2}, std::vector<int>{0, 2, 2}, std::vector<int>{2, 1, 0}}) {
        CSampler same = Trail(3, 0.0f, 10.0f);
        same.pSampleAry[1].fPX = 4.0f;
        same.SmoothZoneCoordinate(zone[0], zone[1], zone[2]);
        EXPECT_EQ(same.pSampleAry[1].fPX, 4.0f);
    }
}

TEST_F(TrailShape, HeadingCorrectionRampsInAndOutOverTheZone) {
    // Samples moving 1 m a sample towards -x: the path's heading is atan2(1, 0) x 10430.378, which
    // is 16384 in single precision.
    CSampler trail = Trail(41, 0.0f, 0.0f);
    std::vector<geo::CVector2> positions;
    std::vector<geo::CAngle> headings;
    for (int i = 0; i < 41; ++i) {
        positions.push_back({0.0f, -1000.0f * i});
        headings.push_back(geo::CAngle(int16_t(0)));
    }
    trail.CorrectZonePhi(positions, headings, 0, 40);
    EXPECT_EQ(trail.pSampleAry[0].rot.a[1].Units(), 0);     // ramp 0 at both ends
    EXPECT_EQ(trail.pSampleAry[40].rot.a[1].Units(), 0);
    EXPECT_EQ(trail.pSampleAry[20].rot.a[1].Units(), 16384);  // full correction in the middle
    EXPECT_EQ(trail.pSampleAry[2].rot.a[1].Units(), 5957);    // ramp 2 x 3/55 x 3.33 = 0.3636
    EXPECT_EQ(trail.pSampleAry[38].rot.a[1].Units(), 5957);
    EXPECT_FLOAT_EQ(trail.Sub_GetPseudoPhiRate(2, 0, 40), 2.0f * INTERVAL * 3.3333333f);
    EXPECT_EQ(trail.Sub_GetPseudoSlipAng(positions, headings, 20, 0, 40), 16384);
    EXPECT_EQ(trail.Sub_GetPseudoPhi(positions, headings, 20, 0, 40), 16384);

    // A car that barely moves has no path heading: the correction turns it towards 0.
    CSampler slow = Trail(41, 0.0f, 0.0f);
    for (int i = 0; i < 41; ++i) {
        positions[i] = {0.0f, -10.0f * i};  // 10 mm a sample, below 10 km/h
        headings[i] = geo::CAngle(int16_t(3000));
    }
    slow.CorrectZonePhi(positions, headings, 0, 40);
    EXPECT_EQ(slow.pSampleAry[20].rot.a[1].Units(), 0);
}

TEST_F(TrailShape, WallZonesRunFromImpactToImpactAfterAQuietStretch) {
    // Gap threshold trunc(0.667 / (3/55)) = 12 samples: impacts 10 samples apart do not cut.
    CSampler trail = Trail(1000, 0.0f, 1000.0f);
    for (int i : {100, 110, 120, 130}) {
        trail.pSampleAry[i].Wall = 6000.0f;
    }
    std::vector<SSmoothZone> const walls = trail.GetWallZones();
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0].nStart, 0);
    EXPECT_EQ(walls[0].nMid, 50);
    EXPECT_EQ(walls[0].nEnd, 100);
    EXPECT_EQ(walls[1].nStart, 100);
    EXPECT_EQ(walls[1].nMid, 549);
    EXPECT_EQ(walls[1].nEnd, 999);

    // Strong hits with anything but a race car cut a wall zone again; race-car hits do not.
    trail.pSampleAry[300].Hit = 5000.0f;
    trail.pSampleAry[300].Id = 0x7fff;
    trail.pSampleAry[400].Hit = 5000.0f;
    trail.pSampleAry[400].Id = 3;
    std::vector<SSmoothZone> const other = trail.GetOtherHitZones(walls);
    ASSERT_EQ(other.size(), 3u);
    EXPECT_EQ(other[0].nStart, 0);
    EXPECT_EQ(other[0].nEnd, 100);
    EXPECT_EQ(other[1].nStart, 100);
    EXPECT_EQ(other[1].nEnd, 300);
    EXPECT_EQ(other[2].nStart, 300);
    EXPECT_EQ(other[2].nEnd, 999);
}

TEST_F(TrailShape, CollisionSmoothingNeedsAHundredSamples) {
    CSampler trail = Trail(99, 0.0f, 1000.0f, -28768);
    trail.pSampleAry[50].Hit = 12000.0f;
    trail.pSampleAry[50].Id = 2;
    trail.pSampleAry[50].fPX = 800.0f;
    trail.SmoothCarHit(true);
    EXPECT_EQ(trail.pSampleAry[50].fPX, 800.0f);
    EXPECT_EQ(trail.pSampleAry[50].rot.a[1].Units(), -28768);
}

TEST_F(TrailShape, CollisionSmoothingTurnsTheHeadingAroundACarHit) {
    // The road runs along +z, whose engine heading is -32767 (atan2(-0, -dz) truncated). The car
    // was recorded yawed 4000 units off it. One car hit (12000 mm/s, race car 2) at sample 100:
    // its cluster reaches trunc(1 + 9000 x 10 / 27000) = 4 samples to each side, and the heading
    // over 96..104 is turned towards the path by the ramp (i - 96) x 3/55 x 3.33.
    int16_t const yawed = -32768 + 4000;
    CSampler trail = Trail(200, 75000.0f, 1000.0f, yawed);
    trail.pSampleAry[100].Hit = 12000.0f;
    trail.pSampleAry[100].Id = 2;
    trail.SmoothCarHit(true);
    int16_t const slip = -32767 - yawed;  // path heading minus the recorded heading
    for (int i = 90; i <= 110; ++i) {
        float const ramp = std::min(std::min(std::max((i - 96) * INTERVAL * 3.3333333f, 0.0f), 1.0f),
                                    std::min(std::max((104 - i) * INTERVAL * 3.3333333f, 0.0f), 1.0f));
        int const expected = yawed + static_cast<int>(ramp * slip);
        EXPECT_NEAR(trail.pSampleAry[i].rot.a[1].Units(), expected, 2) << i;
        EXPECT_EQ(trail.pSampleAry[i].fPX, 0.0f) << i;  // a lone cluster's path is not reshaped
    }
    EXPECT_NEAR(trail.pSampleAry[100].rot.a[1].Units(), yawed - 2909, 2);
}

TEST_F(TrailShape, CollisionSmoothingStraightensThePathAtAnEarlierCluster) {
    // Two car hits far apart: keys 0, 60, 140, 199. Only key 60 is path-smoothed (neither the
    // first key nor the last two): radius trunc(2 + 9000 x 14 / 27000) = 6, zone 54..60..66,
    // whose straight ends pull the lateral jolt back onto the line.
    CSampler trail = Trail(200, 75000.0f, 1000.0f, -32767);
    for (int i : {60, 140}) {
        trail.pSampleAry[i].Hit = 12000.0f;
        trail.pSampleAry[i].Id = 1;
        trail.pSampleAry[i].fPX = 600.0f;
    }
    trail.SmoothCarHit(false);
    for (int i = 54; i <= 66; ++i) {
        EXPECT_NEAR(trail.pSampleAry[i].fPX, 0.0f, 0.01f) << i;
    }
    EXPECT_NEAR(trail.pSampleAry[60].Odo, 75000.0f + 60000.0f, 0.5f);
    EXPECT_EQ(trail.pSampleAry[54].Odo, 75000.0f + 54000.0f);
    EXPECT_EQ(trail.pSampleAry[140].fPX, 600.0f);
    EXPECT_EQ(trail.pSampleAry[53].fPX, 0.0f);
}

TEST_F(TrailShape, TrailTimeFromAnOdometer) {
    CSampler trail = Trail(50, 0.0f, 1000.0f);  // 1 m per 3/55 s: 18.3 m/s
    CSampler other = Trail(50, 500.0f, 1000.0f);
    // Blend 0: odometer of sample 30, asked near sample 10, gives 30 intervals.
    EXPECT_FLOAT_EQ(trail.SecFromOdo_Dual(other.pSampleAry.data(), 0.0f, 30000.0f, 10 * INTERVAL),
                    30 * INTERVAL);
    // Backwards and between samples.
    EXPECT_NEAR(trail.SecFromOdo_Dual(other.pSampleAry.data(), 0.0f, 5250.0f, 20 * INTERVAL), 5.25f * INTERVAL,
                1e-5f);
    // Blend 1 follows the other copy: its sample k lies 500 mm further.
    EXPECT_NEAR(trail.SecFromOdo_Dual(other.pSampleAry.data(), 1.0f, 30500.0f, 10 * INTERVAL), 30 * INTERVAL,
                1e-5f);
    // Where the trail crawls below 30 km/h the time stays.
    CSampler crawl = Trail(50, 0.0f, 400.0f);  // 7.3 m/s
    EXPECT_FLOAT_EQ(crawl.SecFromOdo_Dual(other.pSampleAry.data(), 0.0f, 12000.0f, 10 * INTERVAL), 10 * INTERVAL);
}

TEST_F(TrailShape, PathLengthAndSmoothingOfSingleImpacts) {
    CSampler trail = Trail(40, 0.0f, 300.0f);
    trail.pSampleAry[3].fPX = 400.0f;  // (300, 0) -> (900, 400) -> (1200, 0): 500 + 500
    EXPECT_FLOAT_EQ(trail.GetPathLength(2, 4), 1000.0f);
    EXPECT_FLOAT_EQ(trail.GetPathLength(0, 2), 600.0f);

    // A strong impact with room on both sides is smoothed over its radius; one too near the
    // start is left.
    trail.pSampleAry[1].Hit = 30000.0f;  // radius 16 does not fit before sample 1
    trail.pSampleAry[20].Hit = 3000.0f;  // radius 2: zone 18..20..22
    trail.pSampleAry[20].fPX = 100.0f;
    trail.SmoothCoordinate();
    EXPECT_EQ(trail.pSampleAry[3].fPX, 400.0f);
    EXPECT_NEAR(trail.pSampleAry[20].fPX, 0.0f, 0.01f);
}

}  // namespace
