#include "Zevi/vxCSlit.h"
#include "Zevi/vxCSlitAdv.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxCElapse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vx::SAreaData;
using vx::STouchInfo;
using vxtest::CTestCourse;

// A course-position test on the four city loops: a point is driven round each course at 50 m/s
// and 60 steps per second, placed by odometer and PX on one tracker and followed from its world
// position by a second.
struct City {
    vx::EStage stage;
    char const* name;
};

class CityDrive : public ::testing::TestWithParam<City> {
protected:
    void SetUp() override {
        vx::Init_AllArea();
        loop.Init(vx::StageAry[GetParam().stage].pAreaList);
        area = vx::StageAry[GetParam().stage].pAreaList[0];
        placer.Init(loop);
        follower.Init(loop);
    }

    // Height of the road at area odometer az and chord lateral sx, from the rows' edge points.
    float RoadHeight(float az, float sx) const {
        geo::CVector3 left;
        geo::CVector3 right;
        area->GetCPLineApprox(&left, &right, az);
        int const j = area->SearchSectionCur(az);
        float const l = area->pSection[j].fLeft;
        float const r = area->pSection[j].fRight;
        return left.y + (right.y - left.y) * (sx - l) / (r - l);
    }

    // Distance of a tracked point from the straight line between the rows around it, measured
    // across the road.
    float ChordLateral(vx::CSlit const& slit) const {
        float const az = slit.GetAZ();
        int const j = area->SearchSectionCur(az);
        vx::SSectionData const& a = area->pSection[j];
        vx::SSectionData const& b = area->pSection[j + 1];
        float const t = (az - a.fAZ) / (b.fAZ - a.fAZ);
        geo::CVector2 const c{a.fZ + (b.fZ - a.fZ) * t, a.fX + (b.fX - a.fX) * t};
        geo::CVector2 const lateral{a.fLatZ, a.fLatX};
        return (slit.vPos - c).Dot(lateral);
    }

    vx::CAreaProcessorLoop loop;
    SAreaData const* area = nullptr;
    vx::CSlit placer;
    vx::CSlit follower;
};

TEST_P(CityDrive, APointDrivenRoundTheLoopKeepsItsOdometerPXAndHeight) {
    float const length = area->fLength;
    float const start = length - 200000.0f;  // crosses the seam early, then one whole lap
    float const step = 50000.0f / 60.0f;
    for (float px : {0.0f, -5000.0f, 4200.0f}) {
        placer.SetFirst(area, start, 0.0f, px);
        follower.SetFirst(area, start, 0.0f, 0.0f);
        float worstOdo = 0.0f;
        float worstPX = 0.0f;
        float worstY = 0.0f;
        float worstSide = 0.0f;
        float lastOdo = follower.fOdo;
        bool wrapped = false;
        for (float odo = start + step; odo < start + length + 5000.0f; odo += step) {
            placer.Consist(odo, px);
            follower.Consist(placer.vPos);
            worstOdo = std::max(worstOdo, std::fabs(follower.fOdo - odo));
            worstPX = std::max(worstPX, std::fabs(follower.fPX - px));
            worstY = std::max(worstY, std::fabs(follower.fY - RoadHeight(follower.GetAZ(),
                                                                         follower.fSX)));
            // PX is measured from the smooth centre curve, which cuts the corners of the chords
            // between rows by less than a metre in the tightest bends.
            worstSide = std::max(worstSide, std::fabs(ChordLateral(placer) - px));
            // The course odometer runs on; the area odometer wraps once at the seam.
            ASSERT_GT(follower.fOdo - lastOdo, step * 0.5f) << odo;
            ASSERT_LT(follower.fOdo - lastOdo, step * 1.5f) << odo;
            ASSERT_GE(follower.GetAZ(), -1.0f);
            ASSERT_LT(follower.GetAZ(), length + 1.0f);
            wrapped = wrapped || follower.fSigmaAZMax > 0.0f;
            lastOdo = follower.fOdo;
        }
        EXPECT_TRUE(wrapped);
        EXPECT_FLOAT_EQ(follower.fSigmaAZMax, length);
        EXPECT_LT(worstOdo, 2.0f) << GetParam().name << " px " << px;
        EXPECT_LT(worstPX, 3.0f) << GetParam().name << " px " << px;
        EXPECT_LT(worstY, 1.0f) << GetParam().name << " px " << px;
        EXPECT_LT(worstSide, 1000.0f) << GetParam().name << " px " << px;
    }
}

INSTANTIATE_TEST_SUITE_P(Cities, CityDrive,
                         ::testing::Values(City{vx::EStage_Chicago, "Chicago"},
                                           City{vx::EStage_London, "London"},
                                           City{vx::EStage_SanFrancisco, "SanFrancisco"},
                                           City{vx::EStage_NewYork, "NewYork"}),
                         [](::testing::TestParamInfo<City> const& info) {
                             return std::string(info.param.name);
                         });

// Straight roads along +z (the right of travel is -x), 10 m sections, 15 m wide.
class StraightRoad : public ::testing::Test {
protected:
    void SetUp() override {
        vx::CElapse::SetFrameRate(60.0f);
        first = course.AddArea({{100000.0f, 0.0f}}, 10000.0f, 0.01f);
        second = course.AddArea({{100000.0f, 0.0f}}, 10000.0f, 0.01f);
        CTestCourse::Link(first, second);
        list[0] = first;
        list[1] = second;
        straight.Init(list);
        slit.Init(straight);
        adv.Init(straight);
    }

    CTestCourse course;
    SAreaData* first = nullptr;
    SAreaData* second = nullptr;
    SAreaData const* list[3] = {};
    vx::CAreaProcessorStraight straight;
    vx::CSlit slit;
    vx::CSlitAdv adv;
};

TEST_F(StraightRoad, PlacedOnAStraightPXIsSXAndTheRoadFrameIsLevel) {
    slit.SetFirst(first, 25000.0f, 0.0f, 0.0f);
    EXPECT_NEAR(slit.fSX, slit.fPX, 1e-3f);
    EXPECT_NEAR(slit.fY, 1000.0f + 250.0f, 1e-2f);  // climbs 1 m per 100 m
    EXPECT_NEAR(slit.vPos.z, 25000.0f, 1e-2f);
    EXPECT_NEAR(slit.vPos.x, 0.0f, 1e-2f);
    EXPECT_EQ(slit.aPhi.Units(), 0);

    slit.Consist(35000.0f, 3000.0f);  // right of travel along +z is -x
    EXPECT_NEAR(slit.vPos.x, -3000.0f, 1e-2f);
    EXPECT_NEAR(slit.fSXLeft, -7500.0f, 1e-2f);
    EXPECT_NEAR(slit.fSXRight, 7500.0f, 1e-2f);
    EXPECT_NEAR(slit.fPXRight, 7500.0f, 1e-2f);

    geo::CVector3 const n = slit.GetN();
    EXPECT_NEAR(n.x, 0.0f, 1e-5f);
    EXPECT_NEAR(n.y, 1.0f, 1e-4f);
    EXPECT_NEAR(n.z, -0.01f, 1e-4f);  // the 1 % climb leans the normal back
    geo::CMatrix const m = slit.GetMatrix();
    EXPECT_NEAR(m.m[0][0], -1.0f, 1e-4f);
    EXPECT_NEAR(m.m[1][1], 1.0f, 1e-4f);
    EXPECT_NEAR(m.m[2][2], -1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m.m[3][0], 0.0f);
}

TEST(CrossSlope, RaisesOneSideAndTiltsTheNormal) {
    CTestCourse course;
    SAreaData* banked = course.AddArea({{100000.0f, 0.0f}}, 10000.0f, 0.0f, 0.05f);
    SAreaData const* bankedList[] = {banked, nullptr};
    vx::CAreaProcessorStraight proc;
    proc.Init(bankedList);
    vx::CSlit tilted;
    tilted.Init(proc);
    tilted.SetFirst(banked, 50000.0f, 0.0f, 4000.0f);
    EXPECT_NEAR(tilted.fY, 1000.0f + 0.05f * 4000.0f, 1e-2f);
    tilted.MoveSX(-2000.0f);
    EXPECT_NEAR(tilted.fY, 1000.0f - 0.05f * 2000.0f, 1e-2f);
    EXPECT_NEAR(tilted.vPos.x, 2000.0f, 1e-2f);
    geo::CVector3 const n = tilted.GetN();
    EXPECT_GT(n.x, 0.04f);  // the right side (-x) is higher: the normal leans to +x
    EXPECT_NEAR(n.Length(), 1.0f, 1e-5f);
}

TEST_F(StraightRoad, NeighbourQueriesAssignStartLinesToTheSectionThatBeginsThere) {
    slit.SetFirst(first, 25000.0f, 0.0f, 0.0f);  // current section 2 (20..30 m)
    EXPECT_EQ(slit.GetPrevCur_OfNeighbor(geo::CVector2{20000.0f, 1000.0f}), 1);
    EXPECT_EQ(slit.GetPrevCur_OfNeighbor(geo::CVector2{19999.0f, 1000.0f}), 0);
    EXPECT_EQ(slit.GetPrevCur_OfNeighbor(geo::CVector2{30000.0f, 1000.0f}), 2);
    EXPECT_EQ(slit.GetPrevCur_OfNeighbor(20000.0f), 1);

    geo::CVector2 const p = slit.OdoPX2World_OfNeighbor(15000.0f, -2000.0f);
    EXPECT_NEAR(p.z, 15000.0f, 1e-2f);
    EXPECT_NEAR(p.x, 2000.0f, 1e-2f);
    STouchInfo const touch = slit.GetTouchInfo_OfNeighbor(geo::CVector2{32000.0f, 0.0f});
    EXPECT_NEAR(touch.fHeight, 1000.0f + 320.0f, 1e-2f);
}

TEST_F(StraightRoad, APointBeyondAnEdgeIsPushedBackOntoIt) {
    slit.SetFirst(first, 25000.0f, 0.0f, 0.0f);
    geo::CVector2 push;
    geo::CVector2 normal;
    // 100 mm beyond the right edge (right of +z travel is -x).
    EXPECT_EQ(slit.GetHit_OfNeighbor(&push, &normal, geo::CVector2{26000.0f, -7600.0f}), 1);
    EXPECT_NEAR(push.x, 100.0f, 1e-2f);
    EXPECT_NEAR(push.z, 0.0f, 1e-3f);
    EXPECT_NEAR(normal.x, 1.0f, 1e-5f);  // into the road
    EXPECT_EQ(slit.GetHit_OfNeighbor(&push, &normal, geo::CVector2{26000.0f, 7700.0f}), 1);
    EXPECT_NEAR(push.x, -200.0f, 1e-2f);
    EXPECT_NEAR(normal.x, -1.0f, 1e-5f);
    EXPECT_EQ(slit.GetHit_OfNeighbor(&push, &normal, geo::CVector2{26000.0f, 7400.0f}), 0);
    EXPECT_FLOAT_EQ(push.x, 0.0f);
}

TEST_F(StraightRoad, FarPointsAreFollowedWithoutLosingTheRoad) {
    slit.SetFirst(first, 25000.0f, 0.0f, 0.0f);
    // Far off either side of the road: finite, on the right side, at the right odometer.
    for (float x : {-200000.0f, 150000.0f}) {
        slit.Consist(geo::CVector2{26000.0f, x});
        EXPECT_NEAR(slit.fOdo, 26000.0f, 1.0f) << x;
        EXPECT_NEAR(slit.fPX, -x, 1.0f) << x;
    }
    // A jump far ahead: the window follows two sections per update, and the odometer read
    // between is carried on from the lagging sections.
    for (int update = 0; update < 7; ++update) {
        slit.Consist(geo::CVector2{155000.0f, 0.0f});
        ASSERT_NEAR(slit.fOdo, 155000.0f, 1.0f) << update;
    }
    EXPECT_EQ(slit.GetArea(), second);
    EXPECT_EQ(slit.nSectCur, 5);
    EXPECT_NEAR(slit.GetAZ(), 55000.0f, 1.0f);
    // Past the end of the last area the road is continued straight.
    slit.Consist(geo::CVector2{260000.0f, 0.0f});
    slit.Consist(geo::CVector2{260000.0f, 0.0f});
    EXPECT_TRUE(std::isfinite(slit.fOdo));
    EXPECT_EQ(slit.GetArea(), second);
}

TEST_F(StraightRoad, CourseWideQueriesWalkIntoOtherAreas) {
    slit.SetFirst(first, 95000.0f, 0.0f, 0.0f);
    geo::CVector3 const w = slit.OdoSX2World(130000.0f, 1000.0f);
    EXPECT_NEAR(w.z, 130000.0f, 1e-1f);
    EXPECT_NEAR(w.x, -1000.0f, 1e-2f);
    EXPECT_NEAR(w.y, 1000.0f + 1300.0f, 1e-1f);
    vx::SFirstPoint const fp = slit.GetFirstPoint(130000.0f, 500.0f);
    EXPECT_EQ(fp.pArea, second);
    EXPECT_EQ(fp.nAreaCur, 1);
    EXPECT_NEAR(fp.fAZ, 30000.0f, 1e-2f);
    EXPECT_FLOAT_EQ(fp.fSigmaAZMax, 100000.0f);
    EXPECT_EQ(slit.GetAreaId_Next(), second->eId);
    geo::CVector3 left;
    geo::CVector3 right;
    slit.GetTenRivalLine(&left, &right, 10000.0f);  // 5 m into the next area
    EXPECT_NEAR(left.z, 105000.0f, 1e-1f);
    EXPECT_NEAR(left.x, 7500.0f, 1e-2f);
    EXPECT_NEAR(right.x, -7500.0f, 1e-2f);

    vx::SRoadPoly polys[8];
    int const n = slit.GetNeighborPolygon(polys, 8, 25000.0f, 15000.0f);
    // Three sections from the current one on reach 25 m; the rows start one section further back
    // than the two that reach 15 m behind.
    ASSERT_EQ(n, 6);
    EXPECT_NEAR(polys[0].v[0].z, 60000.0f, 1e-1f);
    EXPECT_NEAR(polys[n - 1].v[2].z, 120000.0f, 1e-1f);
    EXPECT_NEAR(polys[2].v[1].x, -7500.0f, 1e-2f);
    EXPECT_EQ(slit.GetNeighborPolygon(polys, 3, 25000.0f, 15000.0f), 3);
}

TEST_F(StraightRoad, ReverseLimitPushesBackTowardsTheLimitPoint) {
    adv.SetFirst(first, 80000.0f, 0.0f, 1000.0f);
    EXPECT_FLOAT_EQ(adv.fOdoMax, 80000.0f);
    adv.KeepPrev();
    adv.Consist(79000.0f, 1000.0f);
    adv.RaiseMax();
    EXPECT_FLOAT_EQ(adv.fOdoMax, 80000.0f);
    EXPECT_NEAR(adv.GetdOdo(), -60000.0f, 1.0f);
    geo::CVector3 push;
    geo::CVector3 const pos{adv.vPos.x, 0.0f, adv.vPos.z};
    EXPECT_EQ(adv.LimitReverse(&push, pos, 30000.0f, 13888.889f), 0);
    EXPECT_FLOAT_EQ(push.z, 0.0f);

    // 100 mm beyond the limit: less than one step at the given speed; the push aims 20 mm ahead
    // of the limit.
    for (float odo = 79000.0f; odo > 49900.0f; odo -= 1000.0f) {
        adv.Consist(odo, 1000.0f);
    }
    adv.Consist(49900.0f, 1000.0f);
    geo::CVector3 const back{adv.vPos.x, 0.0f, adv.vPos.z};
    EXPECT_EQ(adv.LimitReverse(&push, back, 30000.0f, 13888.889f), 0);
    EXPECT_NEAR(push.z, 120.0f, 0.5f);
    EXPECT_NEAR(push.x, 0.0f, 1e-2f);
    // 1 m beyond: more than one step's travel.
    adv.Consist(49000.0f, 1000.0f);
    EXPECT_EQ(adv.LimitReverse(&push, back, 30000.0f, 13888.889f), 1);
    EXPECT_NEAR(push.z, 120.0f, 0.5f);
}

// A straight, then a quarter circle to one side, then a straight.
class Bend : public ::testing::TestWithParam<float> {};

TEST_P(Bend, CurvatureAheadHasTheSignOfTheTurn) {
    float const turn = GetParam();
    CTestCourse course;
    float const radius = 50000.0f;
    SAreaData* area = course.AddArea(
        {{60000.0f, 0.0f}, {radius * std::fabs(turn), turn}, {60000.0f, 0.0f}}, 5000.0f);
    SAreaData const* list[] = {area, nullptr};
    vx::CAreaProcessorStraight proc;
    proc.Init(list);
    vx::CSlitAdv slit;
    slit.Init(proc);
    slit.SetFirst(area, 10000.0f, 0.0f, 0.0f);
    EXPECT_NEAR(slit.GetApproxInvR_Sporadically(20000.0f, 5000.0f), 0.0f, 1e-7f);
    float const inBend = slit.GetApproxInvR_Sporadically(50000.0f + radius * 0.5f, 5000.0f);
    EXPECT_NEAR(inBend, turn > 0.0f ? 1.0f / radius : -1.0f / radius, 0.1f / radius);
    // The heading at the bend's end has turned by the quarter circle.
    geo::CAngle const phi =
        slit.GetApproxPhi_Sporadically(50000.0f + radius * std::fabs(turn) + 10000.0f, 2000.0f);
    EXPECT_NEAR(phi.Rad(), turn, 0.01f);
    // The tracker's own heading follows the road through the bend.
    float const middle = 60000.0f + radius * std::fabs(turn) * 0.5f;
    for (float odo = 10000.0f; odo <= middle; odo += 1000.0f) {
        slit.Consist(odo, 0.0f);
    }
    slit.Consist(middle, 0.0f);
    EXPECT_NEAR(slit.aPhi.Rad(), turn * 0.5f, 0.02f);
    EXPECT_GT(slit.GetPXCompensationRate(1000.0f), 0.8f);
}

// Positive turns go from +z towards +x: to the left of travel.
INSTANTIATE_TEST_SUITE_P(LeftAndRight, Bend, ::testing::Values(1.5707963f, -1.5707963f),
                         [](::testing::TestParamInfo<float> const& info) {
                             return std::string(info.param > 0.0f ? "Left" : "Right");
                         });

TEST(BankAtAreaEnd, NeighbourSectionsReadTheBankOfTheirOwnArea) {
    CTestCourse course;
    SAreaData* plain = course.AddArea({{50000.0f, 0.0f}});
    SAreaData* kerb = course.AddArea({{50000.0f, 0.0f}});
    CTestCourse::Link(plain, kerb);
    static vx::SBankCell const KERB[] = {{0, 4000.0f, 8000.0f, 120.0f, 5},
                                         {5, 4000.0f, 8000.0f, 120.0f, 0}};
    kerb->bankRight = {KERB, 1};
    SAreaData const* list[] = {plain, kerb, nullptr};
    vx::CAreaProcessorStraight proc;
    proc.Init(list);
    vx::CSlit slit;
    slit.Init(proc);
    slit.SetFirst(plain, 45000.0f, 0.0f, 0.0f);  // last section of the plain area
    ASSERT_EQ(slit.GetArea(), plain);
    // 2 m into the next area, 6 m right of the centre (-x along +z).
    STouchInfo const touch = slit.GetTouchInfo_OfNeighbor(geo::CVector2{52000.0f, -6000.0f});
    EXPECT_EQ(touch.nBankKind, 5);
    EXPECT_FLOAT_EQ(touch.fBankHeight, 120.0f);
    STouchInfo const here = slit.GetTouchInfo_OfNeighbor(geo::CVector2{46000.0f, -6000.0f});
    EXPECT_EQ(here.nBankKind, 0);
}

}  // namespace
