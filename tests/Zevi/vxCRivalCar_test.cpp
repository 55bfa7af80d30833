#include "Zevi/vxCRivalCar.h"

#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCExtBand.h"
#include "Zevi/vxCRivalAcc.h"
#include "Zevi/vxRivalField.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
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

    // A race step with the car's link record taken where the race takes it: after the collision
    // reactions, before the post-drive.
    static vx::SLxPacketRival StepRecording(vx::CRivalCar& car, vx::SRivalIO const& io) {
        car.PreDrive(io);
        car.PrepHit();
        car.HitReaction();
        car.WallReaction();
        vx::SLxPacketRival record;
        car.GetLxPacket(&record);
        car.PostDrive();
        car.PrepBand();
        return record;
    }

    static vx::SRivalIO Input(float target, float steer = 0.0f, float rate = 1.0f) {
        vx::SRivalIO io;
        io.fTargetSpeed = target;
        io.fSteer = steer;
        io.fSpeedRate = rate;
        return io;
    }

    vxtest::CStraightRoad road{3000000.0f};
    vx::SAreaData* const area = road.area;
    vx::CAreaProcessorStraight& proc = road.proc;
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

// The hit record's motion is the car's real motion in its own frame, 0.01 of the mm/s, as the
// player's record gives it: a rival driving down the road moves along its own -z at its speed,
// so a roadside object it hits flies as one the player hits at that speed.
TEST_F(RivalOnRoad, HitRecordMotionIsTheRealMotionInTheCarsOwnFrame) {
    auto r = MakeRival(1, 100000.0f, -1750.0f, 20000.0f);
    vx::CRivalCar& car = *r->car;
    for (int i = 0; i < 10; ++i) Step(car, Input(20000.0f));
    SInfoCarHit hit;
    car.GetInfoCarHit(&hit);
    vx::SLxPacketRival link;
    car.GetLxPacket(&link);
    geo::CVector3 const world = link.vVel;  // the real motion, in the world's frame
    ASSERT_GT(world.Length(), 15000.0f);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(hit.vMotion[axis], car.body.mBody.Row(axis).Dot(world) * 0.01f, 1e-2f) << "axis " << axis;
    }
    EXPECT_NEAR(hit.vMotion[2], -world.Length() * 0.01f, 0.01f * world.Length() * 0.01f) << "forward is -z";
    EXPECT_NEAR(hit.MotionLength(), world.Length() * 0.01f, 1e-2f);
}

TEST_F(RivalOnRoad, LinkRecordReadBackFromTheWireIsTheCarsPoseAndPlaceOnTheCourse) {
    auto r = MakeRival(1, 100000.0f, -1750.0f, 20000.0f);
    vx::CRivalCar& car = *r->car;
    for (int i = 0; i < 40; ++i) Step(car, Input(30000.0f, 0.6f));
    // Half a race step, up to where the race takes the record.
    car.PreDrive(Input(30000.0f, 0.6f));
    car.PrepHit();
    car.HitReaction();
    car.WallReaction();
    ASSERT_NE(car.aSteer.Units(), 0) << "the car should be sliding into its turn";
    ASSERT_NE(car.body.aSpin[0].Units(), 0);

    vx::SLxPacketRival sent;
    car.GetLxPacket(&sent);
    uint8_t image[vx::SLxPacketRival::BYTES];
    sent.Serialize(image);
    vx::SLxPacketRival got;
    ASSERT_TRUE(got.Deserialize(image));

    geo::CMatrix pose;
    pose.Set(got.Euler, geo::CVector3());
    EXPECT_EQ(got.Euler.order, geo::CEuler::ZXY);
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(pose.m[row][k], car.body.mBody.m[row][k], 2e-3f) << row << k;
    }
    EXPECT_EQ(got.vPos.x, car.body.vPos.x);
    EXPECT_EQ(got.vPos.y, car.body.vPos.y);
    EXPECT_EQ(got.vPos.z, car.body.vPos.z);
    EXPECT_EQ(got.aSteer, car.aSteer);
    EXPECT_EQ(got.aSpinF, car.body.aSpin[0]);
    EXPECT_EQ(got.aSpinR, car.body.aSpin[2]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got.fStrokeAry[i], car.body.fHeight[i]) << "wheel " << i;
    EXPECT_EQ(got.fOdo, car.slit.fOdo);
    EXPECT_EQ(got.fOdoMax, car.slit.fOdoMax);
    EXPECT_EQ(got.fLat, car.slit.fPX);
    EXPECT_GT(got.fLat, -1750.0f + 500.0f) << "steered across";
    float const dT = vx::CElapse::fdT;
    EXPECT_NEAR(got.fOdoSpeed, (car.slit.fOdo - car.slit.fOdo_) / dT, 1.0f);
    EXPECT_GT(got.fOdoSpeed, 25000.0f);
    EXPECT_EQ(got.fSePitch, car.se.fPitch);
    EXPECT_GT(got.fSePitch, 0.0f);
    EXPECT_NEAR(got.fHeight, car.body.vPos.y - car.slit.fY, 1e-3f);
    EXPECT_GT(got.fHeight, 0.0f) << "the body rides above the road";
    EXPECT_EQ(got.nAreaId, static_cast<int32_t>(area->eId));
    EXPECT_EQ(got.Flags.nWord, 0);
    EXPECT_EQ(got.Flags2.nWord, 0);
}

// The record's velocity and acceleration are what a linked cabinet extrapolates with: the band's
// rate is in them, the AI's share of the boost is not, so a car that its AI hurries moves that much
// further than its record says, and no more.
TEST_F(RivalOnRoad, LinkRecordMotionIsTheCarsRealMotionAtTheBandsRate) {
    struct Case {
        char const* name;
        float bandRate;
        float aiRate;
    };
    Case const cases[] = {
        {"plain", 1.0f, 1.0f},
        {"hurried by its AI", 1.0f, 1.2f},
        {"pulled on by its band", 1.2f, 1.0f},
        {"both", 0.9f, 1.15f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = MakeRival(1, 100000.0f, -1750.0f, 10000.0f);
        vx::CRivalCar& car = *r->car;
        car.band.fRate = c.bandRate;
        vx::SRivalIO const io = Input(40000.0f, 0.0f, c.aiRate);
        for (int i = 0; i < 60; ++i) Step(car, io);
        float const dT = vx::CElapse::fdT;
        vx::SLxPacketRival before = StepRecording(car, io);
        for (int i = 0; i < 30; ++i) {
            float const odo = car.slit.fOdo;
            vx::SLxPacketRival const after = StepRecording(car, io);
            // The belt's trapezoid step: the mean of the two velocities over the step.
            float const travel = c.aiRate * dT * 0.5f * (before.vVel.z + after.vVel.z);
            ASSERT_NEAR(car.slit.fOdo - odo, travel, 0.05f) << "step " << i;
            ASSERT_NEAR(after.vVel.z - before.vVel.z, c.aiRate * dT * after.vAcc.z, 0.05f) << "step " << i;
            ASSERT_GT(after.vAcc.z, 1000.0f) << "still speeding up";
            ASSERT_NEAR(after.vVel.x, 0.0f, 1.0f);
            before = after;
        }
    }
}

// Whatever the slot of the send buffer held (a burn-out level, flag bits, another car's values),
// the rival's record replaces all of it.
TEST_F(RivalOnRoad, LinkRecordLeavesNothingOfThePreviousWriterInTheSlot) {
    auto r = MakeRival(1, 100000.0f, -1750.0f, 20000.0f);
    for (int i = 0; i < 20; ++i) Step(*r->car, Input(30000.0f, 0.3f));

    vx::SLxPacketRival left;
    left.Euler.a[0] = left.Euler.a[1] = left.Euler.a[2] = geo::CAngle(1234);
    left.Euler.order = geo::CEuler::XZY;
    left.aSteer = left.aSpinF = left.aSpinR = geo::CAngle(-777);
    for (float& s : left.fStrokeAry) s = 55.5f;
    left.fOdo = left.fOdoSpeed = left.fOdoMax = left.fLat = left.fSePitch = left.fHeight = -9.0f;
    left.vPos = left.vVel = left.vAcc = geo::CVector3(3.0f, 4.0f, 5.0f);
    left.Flags.nWord = 0xFFFF;
    left.Flags2.SetBurnOut(1.0f);
    left.nAreaId = 99;
    ASSERT_NE(left.Flags2.nWord, 0);

    vx::SLxPacket sendBuffer;
    sendBuffer.TargetAry[1] = left;
    r->car->GetLxPacket(&sendBuffer.TargetAry[1]);
    vx::SLxPacketRival fresh;
    r->car->GetLxPacket(&fresh);

    std::array<uint8_t, vx::SLxPacket::BYTES> image{};
    sendBuffer.Serialize(image.data());
    std::array<uint8_t, vx::SLxPacketRival::BYTES> expected{};
    fresh.Serialize(expected.data());
    uint8_t const* const slot = image.data() + offsetof(vx::SLxPacket, TargetAry) + vx::SLxPacketRival::BYTES;
    EXPECT_EQ(std::memcmp(slot, expected.data(), expected.size()), 0);
    EXPECT_EQ(slot[offsetof(vx::SLxPacketRival, Flags2)], 0);
    EXPECT_EQ(slot[offsetof(vx::SLxPacketRival, Flags2) + 1], 0);
}

}  // namespace
