#include "Zevi/vxCRivalCar.h"

#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCExtBand.h"
#include "Zevi/vxCRivalAcc.h"
#include "Zevi/vxRivalField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using vx::CRivalAcc;

constexpr float BRAKE = 11760.0f;

TEST(RivalAcc, ForceAroundTheTargetSpeed) {
    CRivalAcc acc;
    acc.Init(vx::rivalAccMax_Target);
    float const target = 30000.0f;
    // Power-limited drive: power term / v + constant term, at most the maximum acceleration.
    float const drive = -std::min(6860.0f, 313055552.0f / (0.93f * target) - 2450.0f);
    struct Case {
        char const* name;
        float v;
        float force;
    };
    Case const cases[] = {
        {"at rest", 0.0f, -BRAKE},
        {"rolling backward", -500.0f, -BRAKE},
        {"7 percent below the target", 0.93f * target, drive},
        {"at the target", target, 0.0f},
        {"halfway to 7 percent above", 1.035f * target, 0.5f * BRAKE},
        {"7 percent above the target", 1.07f * target, BRAKE},
    };
    for (Case const& c : cases) EXPECT_NEAR(acc.GetAcc(target, c.v), c.force, 2.0f) << c.name;
}

TEST(RivalAcc, PowerFadesOutTowardTheTopSpeed) {
    float const top = vx::rivalAccMax_Target.fValue[CRivalAcc::TOP_SPEED];
    EXPECT_FLOAT_EQ(CRivalAcc::GetConvergedRate(top, 0.5f * top), 1.0f);
    EXPECT_NEAR(CRivalAcc::GetConvergedRate(top, 0.965f * top), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(CRivalAcc::GetConvergedRate(top, top), 0.0f);
    EXPECT_FLOAT_EQ(CRivalAcc::GetConvergedRate(top, 1.5f * top), 0.0f);
    EXPECT_FLOAT_EQ(CRivalAcc::GetConvergedRate(0.5f, 1000.0f), 1.0f) << "no top speed";
    EXPECT_FLOAT_EQ(CRivalAcc::GetConvergedAbsRate(0.0f, 1000.0f), 1.0f) << "no target";
}

TEST(RivalExtBand, SpeedMatchRateFollowsTheSpeedDifferenceAndGapRateTheDistance) {
    vx::CElapse::SetFrameRate(60.0f);
    float const dT = vx::CElapse::fdT;
    float const rateStep = 0.08f * dT;
    vx::CExtBand band;
    band.Init();
    // 2 km/h slower than the reference, 100 m behind it.
    band.Drive(0.0f, 20000.0f * dT, 100000.0f, 20555.555f * dT);
    EXPECT_FALSE(band.bConverged);
    EXPECT_FLOAT_EQ(band.fSpeedRate, 1.0f + rateStep);
    EXPECT_FLOAT_EQ(band.fGapRate, 1.15f) << "1.25 clamped to the upper bound";
    // Within 1 km/h (after the gap rate's share) the speed-match rate holds.
    band.Drive(0.0f, 1.15f * 20000.0f * dT, 0.0f, 20000.0f * dT);
    EXPECT_FLOAT_EQ(band.fSpeedRate, 1.0f + rateStep);
    EXPECT_FLOAT_EQ(band.fGapRate, 1.0f);
    // 40 m ahead and faster: both fall, the gap rate a quarter per 100 m.
    band.Drive(40000.0f, 21000.0f * dT, 0.0f, 20000.0f * dT);
    EXPECT_FLOAT_EQ(band.fSpeedRate, 1.0f);
    EXPECT_FLOAT_EQ(band.fGapRate, 0.9f);
    for (int i = 0; i < 1000; ++i) band.Drive(40000.0f, 21000.0f * dT, 0.0f, 20000.0f * dT);
    EXPECT_FLOAT_EQ(band.fSpeedRate, 0.8f) << "held at the lower bound";

    // Converging: the speed-match rate first, then the gap rate.
    int steps = 0;
    while (!band.DriveConverge() && steps < 10000) {
        ++steps;
        if (band.fSpeedRate != 1.0f) {
            EXPECT_FLOAT_EQ(band.fGapRate, 0.9f) << "step " << steps;
        }
    }
    EXPECT_FLOAT_EQ(band.fSpeedRate, 1.0f);
    EXPECT_FLOAT_EQ(band.fGapRate, 1.0f);
    EXPECT_NEAR(static_cast<float>(steps), (0.2f + 0.1f) / rateStep, 3.0f);
}

TEST(RivalExtBand, BoundsAreLimitedAndAReversedPairStaysDefined) {
    vx::CExtBand band;
    band.Init();
    band.Config(0.0f, 9.0f, 1.5f, 1.2f);
    EXPECT_FLOAT_EQ(band.fSpeedMin, 0.025f);
    EXPECT_FLOAT_EQ(band.fSpeedMax, 2.5f);
    band.Drive(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(band.fGapRate, 1.5f) << "the lower bound wins over a smaller upper one";
}

// A rival car alone on a straight test road, driven by hand-made input records.
class RivalOnRoad : public ::testing::Test {
protected:
    RivalOnRoad() {
        vx::CElapse::SetFrameRate(60.0f);
        area = course.AddArea({{3000000.0f, 0.0f}}, 10000.0f);
        vxtest::FillPlainTables(*area);
        vxtest::FillLanes(*area);
        list[0] = area;
        proc.Init(list);
    }

    std::unique_ptr<vxtest::Rival> MakeRival(int slot, float odo, float lateral, float speed) {
        auto r = std::make_unique<vxtest::Rival>(proc, slot, std::numeric_limits<float>::max());
        r->Place(area, odo, lateral, speed);
        return r;
    }

    static void Step(vx::CRivalCar& car, vx::SRivalIO const& io) {
        car.PreDrive(io);
        car.PrepHit();
        car.HitReaction();
        car.WallReaction();
        car.PostDrive();
        car.PrepBand();
    }

    static vx::SRivalIO Input(float target, float steer = 0.0f, float rate = 1.0f) {
        vx::SRivalIO io;
        io.fTargetSpeed = target;
        io.fSteer = steer;
        io.fSpeedRate = rate;
        return io;
    }

    vxtest::CTestCourse course;
    vx::SAreaData* area = nullptr;
    vx::SAreaData const* list[2] = {nullptr, nullptr};
    vx::CAreaProcessorStraight proc;
};

TEST_F(RivalOnRoad, CarAtItsTargetSpeedKeepsIt) {
    auto r = MakeRival(1, 100000.0f, -1750.0f, 30000.0f);
    for (int i = 0; i < 600; ++i) Step(*r->car, Input(30000.0f));
    EXPECT_NEAR(r->car->fRealSpeed, 30000.0f, 30.0f);
    EXPECT_NEAR(r->car->slit.GetdOdo(), 30000.0f, 100.0f);
    EXPECT_NEAR(r->car->slit.fPX, -1750.0f, 1.0f);
}

TEST_F(RivalOnRoad, CarAtRestHoldsStillWithTargetZeroAndCannotBeSteered) {
    auto r = MakeRival(1, 100000.0f, -1750.0f, 0.0f);
    vx::CRivalCar& car = *r->car;
    geo::CVector3 const start = car.vPos;
    for (int i = 0; i < 600; ++i) {
        Step(car, Input(0.0f, i % 2 == 0 ? 1.0f : -1.0f));
        ASSERT_NEAR(car.slit.fOdo, 100000.0f, 0.5f) << "step " << i;
        ASSERT_NEAR(car.slit.fPX, -1750.0f, 0.5f) << "step " << i;
        ASSERT_NEAR(car.vPos.x, start.x, 0.5f) << "step " << i;
        ASSERT_NEAR(car.vPos.z, start.z, 0.5f) << "step " << i;
    }
    // Full steering at rest with a target to reach still moves it straight off.
    Step(car, Input(30000.0f, 1.0f));
    Step(car, Input(30000.0f, 1.0f));
    EXPECT_GT(car.slit.fOdo, 100000.0f);
    EXPECT_NEAR(car.slit.fPX, -1750.0f, 0.5f);
}

TEST_F(RivalOnRoad, MovingCarBrakesToAStandWhenAskedToHold) {
    auto r = MakeRival(1, 100000.0f, -1750.0f, 20000.0f);
    vx::CRivalCar& car = *r->car;
    int steps = 0;
    for (; steps < 600 && car.fRealSpeed > 0.0f; ++steps) Step(car, Input(0.0f));
    // 20 m/s at the brakes' deceleration, a little more than a second.
    EXPECT_LT(steps, 120);
    float const stopped = car.slit.fOdo;
    for (int i = 0; i < 120; ++i) Step(car, Input(0.0f));
    EXPECT_NEAR(car.slit.fOdo, stopped, 0.5f);
}

TEST_F(RivalOnRoad, BoostedCarCoversMoreCourseAndSpeedsUpFasterPerStep) {
    auto plain = MakeRival(1, 100000.0f, -1750.0f, 20000.0f);
    auto boosted = MakeRival(2, 100000.0f, 1750.0f, 20000.0f);
    Step(*plain->car, Input(20000.0f));
    Step(*boosted->car, Input(20000.0f, 0.0f, 1.2f));
    float const a = plain->car->slit.fOdo - plain->car->slit.fOdo_;
    float const b = boosted->car->slit.fOdo - boosted->car->slit.fOdo_;
    EXPECT_NEAR(b / a, 1.2f, 0.002f);
    // From rest toward a far target: the belt velocity changes 1.2 times as much per step.
    auto slow = MakeRival(3, 500000.0f, -1750.0f, 0.0f);
    auto fast = MakeRival(4, 500000.0f, 1750.0f, 0.0f);
    float const slowStart = slow->car->vBeltVel.Length();
    float const fastStart = fast->car->vBeltVel.Length();
    for (int i = 0; i < 3; ++i) {
        Step(*slow->car, Input(40000.0f));
        Step(*fast->car, Input(40000.0f, 0.0f, 1.2f));
    }
    float const slowGain = slow->car->vBeltVel.Length() - slowStart;
    float const fastGain = fast->car->vBeltVel.Length() - fastStart;
    EXPECT_GT(slowGain, 100.0f);
    EXPECT_NEAR(fastGain / slowGain, 1.2f, 0.002f);
}

TEST_F(RivalOnRoad, SteeringMovesAMovingCarAcrossTheRoad) {
    auto r = MakeRival(1, 100000.0f, -1750.0f, 30000.0f);
    for (int i = 0; i < 30; ++i) Step(*r->car, Input(30000.0f, 1.0f));
    float const right = r->car->slit.fPX;
    EXPECT_GT(right, -1750.0f + 1000.0f);
    EXPECT_GT(r->car->GetPotentialInfo().fdPX, 3000.0f);
    for (int i = 0; i < 60; ++i) Step(*r->car, Input(30000.0f, -1.0f));
    EXPECT_LT(r->car->slit.fPX, right - 2000.0f);
}

// Two rivals driven into each other from side by side: both are pushed apart; a partner among the
// race's cars (ids up to 7) also changes the car's velocity, one with a higher id does not.
TEST_F(RivalOnRoad, CollisionChangesVelocityOnlyForPartnersAmongTheRaceCars) {
    struct Case {
        int partnerId;
        bool velocityChanges;
    };
    for (Case const c : {Case{2, true}, Case{8, false}}) {
        SCOPED_TRACE(c.partnerId);
        auto a = MakeRival(1, 100000.0f, -1100.0f, 20000.0f);
        auto b = MakeRival(c.partnerId, 100000.0f, 1100.0f, 20000.0f);
        vx::CHitDriver driver;
        bool contact = false;
        for (int i = 0; i < 120 && !contact; ++i) {
            vx::CRivalCar* cars[2] = {a->car.get(), b->car.get()};
            float const steer[2] = {1.0f, -1.0f};
            for (int k = 0; k < 2; ++k) cars[k]->PreDrive(Input(20000.0f, steer[k]));
            for (vx::CRivalCar* car : cars) car->PrepHit();
            driver.Reset();
            for (vx::CRivalCar* car : cars) driver.Regist(car->hit);
            driver.Drive();
            geo::CVector2 const before = a->car->vBeltVel;
            float const apartBefore = b->car->vPos.x - a->car->vPos.x;
            for (vx::CRivalCar* car : cars) car->HitReaction();
            if (a->car->hit.hpCar.bHit != 0) {
                contact = true;
                EXPECT_EQ(a->car->hit.hpCar.nPartnerId, c.partnerId);
                float const change = std::fabs(a->car->vBeltVel.x - before.x);
                if (c.velocityChanges) {
                    EXPECT_GT(change, 1.0f);
                } else {
                    EXPECT_EQ(change, 0.0f);
                }
                EXPECT_GT(std::fabs(b->car->vPos.x - a->car->vPos.x), std::fabs(apartBefore)) << "not pushed apart";
            }
            for (vx::CRivalCar* car : cars) {
                car->WallReaction();
                car->PostDrive();
            }
        }
        EXPECT_TRUE(contact);
    }
}

TEST_F(RivalOnRoad, DisplayRecordShowsTheBodyTurnedToFaceItsTravel) {
    auto r = MakeRival(1, 100000.0f, -1750.0f, 20000.0f);
    for (int i = 0; i < 10; ++i) Step(*r->car, Input(20000.0f));
    SInfoCarDisp disp;
    r->car->GetInfoCarDisp(&disp);
    EXPECT_EQ(disp.bVisible, 1);
    EXPECT_EQ(disp.bHeadLight, 1);
    // The display model's +z is the car's front: along the road's direction of travel (+z here).
    EXPECT_NEAR(disp.mBody.m[10], 1.0f, 0.01f);
    EXPECT_NEAR(disp.mBody.m[12], r->car->body.vPos.x * 0.01f, 1e-3f);
    EXPECT_NEAR(disp.mBody.m[14], r->car->body.vPos.z * 0.01f, 1e-3f);
}

}  // namespace
