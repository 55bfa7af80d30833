#include "Zevi/vxCMachine.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxRaceCar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

using vxtest::RaceCar;

// A plain course of test pieces with the race's straight processor.
class TestRoad {
public:
    explicit TestRoad(std::vector<vxtest::SPiece> const& pieces, float slope = 0.0f) {
        area = course.AddArea(pieces, 10000.0f, slope);
        vxtest::FillPlainTables(*area);
        list[0] = area;
        proc.Init(list);
    }

    vxtest::CTestCourse course;
    vx::SAreaData* area = nullptr;
    vx::SAreaData const* list[2] = {nullptr, nullptr};
    vx::CAreaProcessorStraight proc;
};

// The smallest separating distance of two outlines along any edge normal of either (negative when
// apart): the depth by which they overlap.
float OverlapDepth(vx::CHit const& a, vx::CHit const& b) {
    float depth = 1e9f;
    for (vx::CHit const* h : {&a, &b}) {
        for (int k = 0; k < h->Count(); ++k) {
            geo::CVector2 const n(-h->aEdgeNext[k].x, h->aEdgeNext[k].z);
            float loA = 1e9f, hiA = -1e9f, loB = 1e9f, hiB = -1e9f;
            for (int i = 0; i < a.Count(); ++i) {
                loA = std::min(loA, a.aVrt[i].Dot(n));
                hiA = std::max(hiA, a.aVrt[i].Dot(n));
            }
            for (int i = 0; i < b.Count(); ++i) {
                loB = std::min(loB, b.aVrt[i].Dot(n));
                hiB = std::max(hiB, b.aVrt[i].Dot(n));
            }
            depth = std::min(depth, std::min(hiA - loB, hiB - loA));
        }
    }
    return depth;
}

void Step(RaceCar& car, vx::CIOBase const& io, vx::CHitDriver& driver) {
    RaceCar* cars[1] = {&car};
    vxtest::StepCars(cars, &io, 1, driver);
}

struct City {
    vx::EStage stage;
    char const* name;
};

class CityLap : public ::testing::TestWithParam<City> {};

// The auto-pilot at race pace (the course's reference speeds ahead) drives one lap of each city
// from a standing start: it never touches a wall, its reference point never leaves the road, and
// the lap takes a time that fits the course's length.
TEST_P(CityLap, PilotDrivesALapAtRacePaceOnTheRoad) {
    vx::Init_AllArea();
    vx::CAreaProcessorLoop loop;
    loop.Init(vx::StageAry[GetParam().stage].pAreaList);
    vx::SAreaData const* area = vx::StageAry[GetParam().stage].pAreaList[0];
    RaceCar car(loop);
    car.Place(area, 10000.0f, 0.0f, 0.0f);
    car.pilot.SetFirst(*car.machine);
    vx::CHitDriver driver;
    vx::CMachine const& m = *car.machine;
    float const start = m.slit.fOdo;
    int steps = 0;
    int wallSteps = 0;
    int offRoad = 0;
    int const limit = 60 * 1200;
    for (; steps < limit && m.slit.fOdo - start < area->fLength; ++steps) {
        car.pilot.fTargetSpeed = car.RacePace();
        Step(car, car.PilotInput(), driver);
        wallSteps += m.hit.hpWall.bHit;
        if (m.slit.fPX < m.slit.fPXLeft || m.slit.fPX > m.slit.fPXRight) ++offRoad;
    }
    float const lap = static_cast<float>(steps) / 60.0f;
    std::printf("%s: %.0f m, lap %.1f s, %.1f km/h on average\n", GetParam().name, area->fLength * 0.001f, lap,
                area->fLength / lap * 0.0036f);
    ASSERT_LT(steps, limit) << "the lap was not finished";
    EXPECT_EQ(wallSteps, 0);
    EXPECT_EQ(offRoad, 0);
    // Between 40 and 250 km/h on average.
    EXPECT_GT(lap, area->fLength / 69444.445f);
    EXPECT_LT(lap, area->fLength / 11111.111f);
}

INSTANTIATE_TEST_SUITE_P(Cities, CityLap,
                         ::testing::Values(City{vx::EStage_Chicago, "Chicago"}, City{vx::EStage_London, "London"},
                                           City{vx::EStage_SanFrancisco, "SanFrancisco"},
                                           City{vx::EStage_NewYork, "NewYork"}),
                         [](::testing::TestParamInfo<City> const& info) { return std::string(info.param.name); });

TEST(CarOnTestRoad, SteeredIntoTheWallIsStoppedAndStaysOnTheCourse) {
    TestRoad road({{2000000.0f, 0.0f}});
    RaceCar car(road.proc);
    car.Place(road.area, 20000.0f, 0.0f, 27777.777f);
    vx::CHitDriver driver;
    vx::CMachine const& m = *car.machine;
    vx::CIOBase io;
    io.fAccel = 1.0f;
    io.fSteer = 1.0f;
    int hits = 0;
    float maxOutside = -1e9f;
    for (int i = 0; i < 600; ++i) {
        Step(car, io, driver);
        hits += m.hit.hpWall.bHit;
        // Every outline point of the car, measured across the road.
        for (int k = 0; k < m.hit.Count(); ++k) {
            float const across = std::fabs(m.hit.aVrt[k].x);
            maxOutside = std::max(maxOutside, across - vxtest::CTestCourse::HALF_WIDTH);
        }
        ASSERT_LE(std::fabs(m.slit.fPX), vxtest::CTestCourse::HALF_WIDTH) << "step " << i;
    }
    EXPECT_GT(hits, 0);
    EXPECT_LT(maxOutside, 50.0f) << "the outline is pushed back onto the road line";
}

TEST(CarOnTestRoad, FastWallHitTakesTheSpeedIntoTheWallAndSlowsTheCar) {
    TestRoad road({{3000000.0f, 0.0f}});
    RaceCar car(road.proc);
    // 230 km/h rated, 4 m left of the centre, turned 8 degrees towards the left wall.
    car.Place(road.area, 20000.0f, -4000.0f, 63888.89f);
    vx::CMachine& m = *car.machine;
    float const yaw = 8.0f * 0.017453292f;
    geo::CMatrix r;
    r.Set(geo::CAngle::FromRad(yaw), 1, geo::CVector3());
    m.mPlane = m.mPlane.GetMul(r);
    m.vVel = vx::RotateOnly(m.mPlane, m.vLocalVel);
    vx::CHitDriver driver;
    vx::CIOBase io;
    io.fAccel = 1.0f;
    float before = 0.0f;
    float intoBefore = 0.0f;
    int i = 0;
    for (; i < 120; ++i) {
        before = m.fRatedSpeed;
        intoBefore = m.vVel.x;
        Step(car, io, driver);
        if (m.hit.hpWall.bHit != 0) break;
    }
    ASSERT_LT(i, 120) << "no wall reached";
    EXPECT_GT(intoBefore, 0.0f) << "moving towards the left wall (+x)";
    EXPECT_GT(m.hit.hpWall.fPBSpeed, 0.0f);
    EXPECT_LT(m.vVel.x, 0.25f * intoBefore) << "the speed into the wall is taken";
    Step(car, io, driver);
    EXPECT_LT(m.fRatedSpeed, before) << "scaled towards the course's wall speed";
    EXPECT_LE(std::fabs(m.slit.fPX), vxtest::CTestCourse::HALF_WIDTH);
}

TEST(CarOnTestRoad, TwoCarsSteeredIntoEachOtherSeparateWithoutPassingThrough) {
    TestRoad road({{2000000.0f, 0.0f}});
    RaceCar a(road.proc, 0);
    RaceCar b(road.proc, 1);
    a.Place(road.area, 20000.0f, -1500.0f, 22222.0f);
    b.Place(road.area, 20000.0f, 1500.0f, 22222.0f);
    vx::CHitDriver driver;
    RaceCar* cars[2] = {&a, &b};
    vx::CIOBase in[2];
    in[0].fAccel = in[1].fAccel = 0.6f;
    in[0].fSteer = -0.25f;  // towards the other car
    in[1].fSteer = 0.25f;
    int contacts = 0;
    for (int i = 0; i < 240; ++i) {
        if (i == 25) in[0].fSteer = in[1].fSteer = 0.0f;
        vxtest::StepCars(cars, in, 2, driver);
        contacts += a.machine->hit.hpCar.bHit;
        // After the step's push-back the two outlines overlap by no more than a few centimetres.
        EXPECT_LT(OverlapDepth(a.machine->hit, b.machine->hit), 60.0f) << "step " << i;
    }
    EXPECT_GT(contacts, 0);
    EXPECT_EQ(a.machine->hit.hpCar.bHit, 0) << "apart again at the end";
    EXPECT_LT(OverlapDepth(a.machine->hit, b.machine->hit), 0.0f);
}

TEST(CarOnTestRoad, AnObstacleInTheRoadStopsTheCarAtItsOutline) {
    TestRoad road({{2000000.0f, 0.0f}});
    // A 2 m square block across the centre line, 60..62 m into the area, active over its length.
    static vx::SHitBoxData const block = {
        {{60000.0f, 1000.0f}, {60000.0f, -1000.0f}, {62000.0f, -1000.0f}, {62000.0f, 1000.0f}}, 4, 3000.0f, 1.0f};
    static vx::SPillar const pillars[] = {{&block, 40000.0f, 80000.0f, 0}, {nullptr, 0.0f, 0.0f, 0}};
    road.area->pPillar = pillars;
    RaceCar car(road.proc);
    car.Place(road.area, 40000.0f, 0.0f, 11111.0f);
    vx::CHitDriver driver;
    vx::CMachine const& m = *car.machine;
    vx::CIOBase io;
    io.fAccel = 0.5f;
    int hits = 0;
    for (int i = 0; i < 240; ++i) {
        Step(car, io, driver);
        if (m.hit.hpWall.bHit != 0) {
            ++hits;
            EXPECT_EQ(m.hit.hpWall.nPartnerId, 1) << "an obstacle";
        }
        // No outline point of the car lies inside the block.
        for (int k = 0; k < m.hit.Count(); ++k) {
            geo::CVector2 const p = m.hit.aVrt[k];
            bool const inside = p.z > 60000.0f + 20.0f && p.z < 62000.0f - 20.0f && std::fabs(p.x) < 1000.0f - 20.0f;
            ASSERT_FALSE(inside) << "step " << i;
        }
    }
    EXPECT_GT(hits, 0);
    EXPECT_LT(m.vPos.z, 60000.0f);
}

TEST(CarOnTestRoad, CarLeftStillOnASlopeStaysStill) {
    TestRoad road({{500000.0f, 0.0f}}, 0.06f);
    RaceCar car(road.proc);
    car.Place(road.area, 100000.0f, 0.0f, 0.0f);
    vx::CHitDriver driver;
    vx::CMachine const& m = *car.machine;
    for (int i = 0; i < 60; ++i) Step(car, vx::CIOBase(), driver);
    geo::CVector3 const settled = m.vPos;
    for (int i = 0; i < 600; ++i) Step(car, vx::CIOBase(), driver);
    // Without slope gravity below the slope-hold speed it only creeps, where a free rolling car
    // would be at 60 km/h after these ten seconds.
    EXPECT_LT(m.fSpeed, 100.0f);
    EXPECT_LT(geo::CVector2(m.vPos.z - settled.z, m.vPos.x - settled.x).Length(), 500.0f);
}

TEST(CarOnTestRoad, HoldBringsTheCarToRest) {
    TestRoad road({{2000000.0f, 0.0f}});
    RaceCar car(road.proc);
    car.Place(road.area, 20000.0f, 0.0f, 27777.777f);
    vx::CHitDriver driver;
    vx::CMachine const& m = *car.machine;
    vx::CIOBase io;
    io.bHold = true;
    Step(car, io, driver);
    float const v0 = m.fSpeed;
    for (int i = 0; i < 30; ++i) Step(car, io, driver);
    // At least 100 km/h per second (over the speed multiplier) for half a second.
    float const loss = v0 - m.fSpeed;
    EXPECT_GE(loss, 0.5f * 27777.777f / m.multi.m[0] * 0.95f);
    for (int i = 0; i < 120; ++i) Step(car, io, driver);
    EXPECT_LT(m.fSpeed, 100.0f);
}

TEST(CarOnTestRoad, DoubleTapAndNitroButtonStartTheBoostsOnTheirFrames) {
    TestRoad road({{3000000.0f, 0.0f}});
    RaceCar car(road.proc, 0, enGameCarId_FordGT, 1);
    car.Place(road.area, 20000.0f, 0.0f, 16666.0f);
    vx::CHitDriver driver;
    vx::CMachine const& m = *car.machine;
    struct Frame {
        int nFrames;
        float fAccel;
        bool bNitro;
    };
    // Full throttle, release 10, full 12, release 6, full: the boost starts on the second press.
    std::vector<Frame> const script = {{60, 1.0f, false}, {10, 0.0f, false}, {12, 1.0f, false},
                                       {6, 0.0f, false},  {300, 1.0f, false}, {1, 1.0f, true},
                                       {400, 1.0f, false}, {1, 1.0f, true}};
    int frame = 0;
    int wFrame = -1;
    int nitroOn = -1;
    int nitroOff = -1;
    int nitroStarts = 0;
    for (Frame const& f : script) {
        for (int i = 0; i < f.nFrames; ++i, ++frame) {
            vx::CIOBase io;
            io.fAccel = f.fAccel;
            io.bNitroSw = f.bNitro;
            Step(car, io, driver);
            if (m.wAccel.GetOnTrig() && wFrame < 0) wFrame = frame;
            if (m.nitro.GetOnTrig()) {
                ++nitroStarts;
                nitroOn = frame;
            }
            if (m.nitro.GetExpireTrig()) nitroOff = frame;
        }
    }
    EXPECT_EQ(wFrame, 88);
    EXPECT_EQ(nitroStarts, 1) << "one nitro use only";
    EXPECT_EQ(nitroOn, 388);
    EXPECT_NEAR(nitroOff - nitroOn, 318, 1) << "5.3 s";
    EXPECT_EQ(m.nitroSw.nUses, 0);
}

}  // namespace
