#include "Zevi/vxCMachine.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxRaceCar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The player car's record of the race packet describes what an onlooker sees of the car: over a
// stretch of the pilot driving London, every step's record moves the way the drawn body and the
// odometer then really move, and its pose is the drawn body's pose.
TEST(CarLinkRecord, DescribesTheDrawnCarAndItsRealMotion) {
    vx::Init_AllArea();
    vx::CAreaProcessorLoop loop;
    loop.Init(vx::StageAry[vx::EStage_London].pAreaList);
    vx::SAreaData const* const area = vx::StageAry[vx::EStage_London].pAreaList[0];
    vxtest::RaceCar car(loop);
    car.Place(area, 10000.0f, 0.0f, 0.0f);
    car.pilot.SetFirst(*car.machine);
    vx::CHitDriver driver;
    vx::CMachine const& m = *car.machine;

    float worstStep = 0.0f;
    float worstOdo = 0.0f;
    float fastest = 0.0f;
    for (int step = 0; step < 20 * 60; ++step) {
        car.pilot.fTargetSpeed = car.RacePace();
        vx::CIOBase const io = car.PilotInput();
        vxtest::RaceCar* cars[1] = {&car};
        vxtest::StepCars(cars, &io, 1, driver);
        vx::SLxPacketRival r;
        m.GetLxPacket(&r);

        geo::CMatrix pose;
        pose.Set(r.Euler, geo::CVector3());
        for (int row = 0; row < 3; ++row) {
            for (int k = 0; k < 3; ++k) {
                ASSERT_NEAR(pose.m[row][k], m.mBodyDisp.m[row][k], 2e-3f) << "step " << step;
            }
        }
        ASSERT_EQ(r.Euler.order, geo::CEuler::ZXY);
        ASSERT_EQ(r.vPos.x, m.vBodyDisp.x);
        ASSERT_EQ(r.vPos.z, m.vBodyDisp.z);
        ASSERT_EQ(r.fOdo, m.slit.fOdo);
        ASSERT_GE(r.fOdoMax, r.fOdo - 1.0f);
        ASSERT_EQ(r.fLat, m.slit.fPX);
        ASSERT_EQ(r.nAreaId, static_cast<int32_t>(m.slit.GetArea()->eId));
        ASSERT_EQ(r.Flags.nWord, m.effectFlags.nWord);
        ASSERT_NEAR(r.fHeight, m.vBodyDisp.y - m.slit.fY, 1e-3f);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(r.fStrokeAry[i], m.body.fHeight[i]);
        EXPECT_EQ(r.aSpinF, m.body.aSpin[0]);
        EXPECT_EQ(r.aSpinR, m.body.aSpin[2]);

        // The next step moves the car by about its velocity times the step (the body's sway
        // adds a little), and the odometer by its rate.
        geo::CVector3 const before = m.vPos;
        float const odoBefore = m.slit.fOdo;
        vx::CIOBase const next = car.PilotInput();
        vxtest::StepCars(cars, &next, 1, driver);
        float const expected = (r.vVel * (1.0f / 60.0f)).Length();
        float const moved = (m.vPos - before).Length();
        worstStep = std::max(worstStep, std::fabs(moved - expected));
        worstOdo = std::max(worstOdo, std::fabs((m.slit.fOdo - odoBefore) - r.fOdoSpeed / 60.0f));
        fastest = std::max(fastest, r.vVel.Length());
    }
    EXPECT_GT(fastest, 27777.0f) << "the car never reached 100 km/h";
    EXPECT_LT(worstStep, 25.0f) << "mm per step";
    EXPECT_LT(worstOdo, 25.0f) << "mm per step";
}

}  // namespace
