/*
 * Drives one car step by step over a marked straight and round a city course, and reads back the
 * sound and force-feedback values the machine holds after each step. The straight's tables are
 * built by the fixture, so the places where sounds must start are known in advance. The city test
 * instead takes the expected surface from the course's own table at the car's current position.
 * The car has to be placed on its area before the first step, and the pilot, where one steers, is
 * set from the machine after that.
 */
#include "Zevi/vxCMachine.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxRaceCar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using vxtest::RaceCar;

void Step(RaceCar& car, vx::CIOBase const& io, vx::CHitDriver& driver) {
    RaceCar* cars[1] = {&car};
    vxtest::StepCars(cars, &io, 1, driver);
}

// A 1 km straight with an iron-plate zone from 200 to 260 m, a zebra band across the middle of the
// road from 400 to 450 m and road joints at 600 and 700 m.
class MarkedRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The plain tables go in first so that the three marked ones can replace their
        // counterparts below.
        area = course.AddArea({{1000000.0f, 0.0f}});
        vxtest::FillPlainTables(*area);
        // A row holds from its first value up to that of the next row. The count set below is 3
        // although there are four rows: the one at 1e9 only closes the last zone. The tables are
        // static because the area keeps pointers to them after SetUp returns.
        static vx::SSurfaceCell const surface[] = {{0.0f, -7500.0f, 7500.0f, 0},
                                                   {200000.0f, -7500.0f, 7500.0f, 2},
                                                   {260000.0f, -7500.0f, 7500.0f, 0},
                                                   {1e9f, -7500.0f, 7500.0f, 0}};
        // The last field is 0 inside the 400 to 450 m band and 1 outside it, whereas in the
        // surface table 0 is the plain road.
        static vx::SZebraCell const zebra[] = {{0.0f, -1000.0f, 1000.0f, 1},
                                               {400000.0f, -1000.0f, 1000.0f, 0},
                                               {450000.0f, -1000.0f, 1000.0f, 1},
                                               {1e9f, -1000.0f, 1000.0f, 1}};
        static float const gap[] = {600000.0f, 700000.0f, 1e9f};
        area->surfaceLeft = {surface, 3};
        area->zebraLeft = {zebra, 3};
        area->gap = {gap, 2};
        list[0] = area;
        proc.Init(list);
    }

    vxtest::CTestCourse course;
    vx::SAreaData* area = nullptr;
    vx::SAreaData const* list[2] = {nullptr, nullptr};
    vx::CAreaProcessorStraight proc;
};

TEST_F(MarkedRoad, SurfaceZebraAndJointsShowUpWhereTheCarCrossesThem) {
    RaceCar car(proc);
    car.Place(area, 20000.0f, 0.0f, 0.0f);
    car.pilot.SetFirst(*car.machine);
    // 22222 mm/s is 80 km/h, or about 370 mm per step at 60 steps a second. A recorded position
    // can therefore lie that far past the mark, which the 500 and 600 mm tolerances below absorb.
    car.pilot.fTargetSpeed = 22222.0f;
    vx::CHitDriver driver;
    vx::CMachine const& m = *car.machine;
    std::vector<float> zebraAt;
    std::vector<float> gapAt;
    int ironSteps = 0;
    int ironOutside = 0;
    int shakes = 0;
    while (m.slit.GetAZ() < 900000.0f) {
        Step(car, car.PilotInput(), driver);
        float const az = m.slit.GetAZ();
        if (m.infoSE.zebra.bTrig) {
            zebraAt.push_back(az);
            EXPECT_GE(m.infoSE.zebra.fVol, 0.87f);
            // Counted in the trigger step itself, so the total equals the number of triggers only
            // if the wheel is kicked in that very step.
            if (m.reactive.fReflect != 0.0f) ++shakes;
        }
        if (m.infoSE.roadGap.bTrig) {
            gapAt.push_back(az);
            EXPECT_GE(m.infoSE.roadGap.fVol, 0.98f) << "never quieter than 0.98";
        }
        // At 22222 mm/s the allowed tail is 75 * 22222 / 60, about 27.8 m, plus 1 m, so kind 2 may
        // still show up to about 288.8 m.
        if (m.infoSE.nSurface == 2) {
            ++ironSteps;
            // The iron-plate loop fades out over 75 steps after the zone.
            if (az < 200000.0f || az > 260000.0f + 75.0f * m.slit.GetdOdo() / 60.0f + 1000.0f) ++ironOutside;
        }
        if (az > 205000.0f && az < 255000.0f) {
            EXPECT_EQ(m.infoSE.nSurface, 2) << az;
            EXPECT_NEAR(m.infoSE.road.fVol, 0.967f * m.fSpeedRate7, 1e-5f);
        }
    }
    EXPECT_GT(ironSteps, 0);
    EXPECT_EQ(ironOutside, 0);
    // One trigger per 4.3 m stripe within the zebra band, and nowhere else.
    ASSERT_FALSE(zebraAt.empty());
    // 50000 / 4300 is 11.6, so 11, 12 or 13 triggers pass, depending on where the first stripe
    // falls.
    EXPECT_NEAR(static_cast<float>(zebraAt.size()), 50000.0f / 4300.0f, 1.5f);
    for (float az : zebraAt) {
        EXPECT_GT(az, 400000.0f - 500.0f);
        EXPECT_LT(az, 450000.0f + 500.0f);
    }
    EXPECT_EQ(shakes, static_cast<int>(zebraAt.size())) << "each stripe kicks the wheel";
    // Two triggers per joint (the front and the rear wheels), within the car's reach of it.
    ASSERT_EQ(gapAt.size(), 4u);
    // The four entries are in driving order: the front wheels meet a joint while the car's own
    // position is still about 1400 mm short of it, the rear wheels when it is as far beyond.
    EXPECT_NEAR(gapAt[0], 600000.0f - 1400.0f, 600.0f);
    EXPECT_NEAR(gapAt[1], 600000.0f + 1400.0f, 600.0f);
    EXPECT_NEAR(gapAt[2], 700000.0f - 1400.0f, 600.0f);
    EXPECT_NEAR(gapAt[3], 700000.0f + 1400.0f, 600.0f);
}

TEST_F(MarkedRoad, EngineBrakeAndRoadValuesFollowSpeedAndPedals) {
    RaceCar car(proc);
    car.Place(area, 20000.0f, 0.0f, 0.0f);
    vx::CHitDriver driver;
    vx::CMachine const& m = *car.machine;
    vx::CIOBase brake;
    brake.fBrake = 1.0f;
    brake.bBrakeSw = true;
    for (int i = 0; i < 30; ++i) Step(car, brake, driver);
    EXPECT_EQ(m.infoSE.brake.fVol, 0.0f) << "no brake sound at rest";
    EXPECT_EQ(m.effect.fRearMark[2] + m.effect.fRearMark[3], 0.0f) << "no marks below 10 km/h";
    float const idleRpm = m.infoSE.fRpm;
    vx::CIOBase full;
    full.fAccel = 1.0f;
    // The pressed event lasts a single step, so it has to be read right after this one; the next
    // step with the same pedal clears it.
    Step(car, full, driver);
    EXPECT_TRUE(m.infoSE.bAccelOn) << "one pressed event";
    Step(car, full, driver);
    EXPECT_FALSE(m.infoSE.bAccelOn);
    for (int i = 0; i < 240; ++i) Step(car, full, driver);
    EXPECT_GT(m.infoSE.fRpm, idleRpm + 2000.0f);
    EXPECT_EQ(m.infoSE.road.fVol, 0.0f) << "plain road has no loop";
    EXPECT_GT(m.fRatedSpeed, 20000.0f);
    // Half pedal keeps the pressed state, a release below 0.3 ends it once.
    vx::CIOBase half;
    // 0.4 is below full pedal but above the 0.3 release level, so no release event may appear yet.
    half.fAccel = 0.4f;
    Step(car, half, driver);
    EXPECT_FALSE(m.infoSE.bAccelOff);
    Step(car, vx::CIOBase(), driver);
    EXPECT_TRUE(m.infoSE.bAccelOff);
    // A third of a second of braking from above 20 m/s leaves the car still rolling, which the
    // brake sound needs.
    for (int i = 0; i < 20; ++i) Step(car, brake, driver);
    EXPECT_GT(m.infoSE.brake.fVol, 0.5f);
    EXPECT_GT(m.infoSE.brake.nPitch, 1000);
    EXPECT_GT(m.reactive.fSpring, 0.0f);
    EXPECT_FLOAT_EQ(m.reactive.fViscosity, 0.265f);
}

// A city lap by the pilot: every surface zone of the course's table that the car crosses shows up
// as the road loop of that kind at those odometers.
TEST(CitySound, SurfaceZonesOfNewYorkShowUpInTheRoadLoop) {
    vx::Init_AllArea();
    vx::CAreaProcessorLoop loop;
    loop.Init(vx::StageAry[vx::EStage_NewYork].pAreaList);
    vx::SAreaData const* area = vx::StageAry[vx::EStage_NewYork].pAreaList[0];
    RaceCar car(loop);
    car.Place(area, 10000.0f, 0.0f, 0.0f);
    car.pilot.SetFirst(*car.machine);
    vx::CHitDriver driver;
    vx::CMachine const& m = *car.machine;
    int checked = 0;
    int kinds[6] = {};
    // Ends after one length of the area, or after 400 s of steps if the car does not get that far.
    for (int i = 0; i < 60 * 400 && m.slit.fOdo < area->fLength; ++i) {
        car.pilot.fTargetSpeed = car.RacePace();
        Step(car, car.PilotInput(), driver);
        float const az = m.slit.GetAZ();
        // The zone from the table itself, 1 m clear of its ends.
        auto const& t = area->surfaceLeft;
        // Finds the last row that starts at or before the car. The check then reads row + 1 even
        // for the last counted row, so the table needs a closing row.
        int row = 0;
        while (row + 1 < t.nCount && t.pRows[row + 1].fAZ <= az) ++row;
        int const kind = t.pRows[row].nKind;
        bool const clear = az > t.pRows[row].fAZ + 1000.0f && az < t.pRows[row + 1].fAZ - 1000.0f;
        // Plain road and kind 2 are left out; the kind 2 loop lingers after its zone, as the
        // straight shows.
        if (clear && kind != 0 && kind != 2) {
            EXPECT_EQ(m.infoSE.nSurface, kind) << az;
            ++checked;
            ++kinds[kind];
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_GT(kinds[3], 0);
    EXPECT_GT(kinds[4], 0);
}

}  // namespace
