// The hit record's motion as every kind of car fills it: the player's car, a CPU rival, a target
// and a linked car moving alike give a roadside object the same motion, so the object flies alike
// and sorts the hit as slow or fast alike.
#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCLxRival.h"
#include "Zevi/vxCSettingLxRival.h"
#include "Zevi/vxCTarget.h"
#include "Zevi/vxRaceCar.h"
#include "Zevi/vxRivalField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// 15 m/s: 150 display units per second, above the 100 from which an object takes a hit as fast.
constexpr float SPEED = 15000.0f;
constexpr float ODO = 100000.0f;
constexpr float LATERAL = -1750.0f;

class HitMotion : public ::testing::Test {
protected:
    HitMotion() {
        vx::CElapse::SetFrameRate(60.0f);
    }

    vxtest::CStraightRoad road{3000000.0f};
    vx::SAreaData* const area = road.area;
    vx::CAreaProcessorStraight& proc = road.proc;
};

// Every kind down the same straight at the same speed; the target and the linked car take the
// CPU rival's pose and motion exactly (a target's trail and a linked cabinet's record carry them).
TEST_F(HitMotion, EveryKindOfCarMovingAlikeGivesTheObjectTheSameMotion) {
    vxtest::Rival rival(proc, 1, 1e30f);
    rival.Place(area, ODO, LATERAL, SPEED);
    vx::SLxPacketRival moving;
    rival.car->GetLxPacket(&moving);
    ASSERT_NEAR(moving.vVel.Length(), SPEED, 0.05f * SPEED);

    struct stCase {
        std::string kind;
        std::function<SInfoCarHit()> hit;
    };
    std::vector<stCase> const cases = {
        {"player",
         [&] {
             vxtest::RaceCar player(proc);
             player.Place(area, ODO, LATERAL, SPEED);
             SInfoCarHit hit;
             player.machine->GetInfoCarHit(&hit);
             return hit;
         }},
        {"CPU rival",
         [&] {
             SInfoCarHit hit;
             rival.car->GetInfoCarHit(&hit);
             return hit;
         }},
        {"target",
         [&] {
             vx::CTarget target;
             target.Mat = rival.car->body.mBody;
             target.Vel = moving.vVel;
             SInfoCarHit hit;
             target.GetInfoCarHit(&hit);
             return hit;
         }},
        {"linked car",
         [&] {
             vx::STireDimension dimension;
             dimension.vFront = {800.0f, 330.0f, 1400.0f};
             dimension.vRear = {790.0f, 330.0f, -1300.0f};
             dimension.nSpork = 5;
             vx::CLxRivalSetting builder;
             vx::SLxRivalSettingSet* const set = builder.GetSettingPt(enGameCarId_FordGT, dimension);
             vx::CLxRival linked;
             linked.Init(5, *set, false);
             linked.SetFirst();
             linked.PreDrive(moving);
             linked.PrepHit();
             linked.PostDrive();
             SInfoCarHit hit;
             linked.GetInfoCarHit(&hit);
             return hit;
         }},
    };
    // The rival's real speed, a little off the speed it was placed at; the player's own is within
    // a few per cent of it.
    float const expected = moving.vVel.Length() * 0.01f;
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.kind);
        SInfoCarHit const hit = c.hit();
        clVector3f const motion = hit.Motion();
        EXPECT_NEAR(motion.x, 0.0f, 0.04f * expected);
        EXPECT_NEAR(motion.y, 0.0f, 0.04f * expected);
        EXPECT_NEAR(motion.z, -expected, 0.04f * expected) << "forward, on the car's -z";
        EXPECT_GE(hit.MotionLength(), 100.0f) << "a fast hit";
    }
}

}  // namespace
