/*
 * Puts rivals and a player on a straight test road and checks what the rival AI decides: its start
 * state, when it stops or races, its target speed and its steering. A rival is added with adjusted
 * settings, placed, and then stepped by the field; the results are read from its AI state and the
 * input it gives its car. In most tests the player is parked and moved by hand to trigger a
 * change. A few checks call the AI directly, without a step of the field.
 */
#include "Zevi/vxCRivalAI.h"

#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxRivalField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using vx::CRivalAI;
using vxtest::Rival;
using vxtest::RivalField;

constexpr float NO_LIMIT = std::numeric_limits<float>::max();

TEST(RivalBehaviour, FromTheGapAndTheClosingSpeed) {
    struct Case {
        float gap;      // player minus own odometer, mm
        float closing;  // player's minus own odometer rate, mm/s
        CRivalAI::EBehaviour behaviour;
    };
    // Blocking needs a player level or behind who is catching up. With the player ahead and
    // slower, the time to close is gap over speed: 6000 / 2000 is 3 s and gives pressure, 6000 /
    // 3000 is 2 s and gives overtaking. The slow approach from 20 m is overtaking too, since
    // pressure also needs a short gap.
    Case const cases[] = {
        {25000.0f, -10000.0f, CRivalAI::BEHAVIOUR_NONE},       // player too far ahead
        {-20000.0f, 10000.0f, CRivalAI::BEHAVIOUR_NONE},       // player too far behind
        {-10000.0f, 1000.0f, CRivalAI::BEHAVIOUR_BLOCK},       // player behind, catching up
        {0.0f, 1000.0f, CRivalAI::BEHAVIOUR_BLOCK},            // alongside, catching up
        {-10000.0f, 0.0f, CRivalAI::BEHAVIOUR_NONE},           // player behind, not catching up
        {10000.0f, 0.0f, CRivalAI::BEHAVIOUR_NONE},            // player ahead, not slower
        {20000.0f, -1000.0f, CRivalAI::BEHAVIOUR_OVERTAKE},    // 20 s to close, but 20 m away
        {6000.0f, -2000.0f, CRivalAI::BEHAVIOUR_PRESSURE},     // 3 s to close within 7 m
        {6000.0f, -3000.0f, CRivalAI::BEHAVIOUR_OVERTAKE},     // 2 s to close
    };
    for (Case const& c : cases) {
        EXPECT_EQ(CRivalAI::Behaviour(c.gap, c.closing), c.behaviour) << c.gap << " mm, " << c.closing << " mm/s";
    }
}

// A rival on a straight four-lane test road with a player car; the player is parked unless a test
// drives it.
class RivalMind : public ::testing::Test {
protected:
    RivalMind() {
        // Set through a static call, outside the fixture's own members, so each test sets it
        // again. At 60 a second, Steps(60) is one second.
        vx::CElapse::SetFrameRate(60.0f);
        field = std::make_unique<RivalField>(proc);
        field->playerDriven = false;
    }

    Rival& AddRival(float odo, float lateral, float speed, std::function<void(vx::SRivalSettingSet&)> const& adjust,
                    float limit = NO_LIMIT) {
        // The settings are adjusted before the rival is placed. An empty function leaves them as
        // they are.
        Rival& r = field->AddRival(proc, limit, adjust);
        r.Place(area, odo, lateral, speed);
        return r;
    }

    // Moves the player at once, with no driving in between, and leaves it standing. The default
    // lateral position is the outer lane, away from the rivals' usual -1750.
    void ParkPlayer(float odo, float lateral = 5250.0f) { field->player.Place(area, odo, lateral, 0.0f); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) field->Step();
    }

    // The two references below point into the road, so it must be declared before them. The field
    // comes last and is therefore destroyed before the road its cars stand on.
    vxtest::CStraightRoad road;
    vx::SAreaData* const area = road.area;
    vx::CAreaProcessorStraight& proc = road.proc;
    std::unique_ptr<RivalField> field;
};

TEST_F(RivalMind, AmbushRivalStandsStillOutOfTheRaceUntilThePlayerPassesItsTrigger) {
    ParkPlayer(100000.0f);
    Rival& r = AddRival(600000.0f, -1750.0f, 0.0f, [](vx::SRivalSettingSet& set) {
        set.event.nStartKind = vx::SRivalEvent::START_AMBUSH;
        set.event.fTriggerOdo = 500000.0f;
    });
    EXPECT_EQ(r.ai.eState, CRivalAI::STATE_AMBUSH);
    float const start = r.car->slit.fOdo;
    Steps(120);
    EXPECT_EQ(r.ai.eState, CRivalAI::STATE_AMBUSH);
    EXPECT_EQ(r.ai.io.bStop, 1);
    EXPECT_FALSE(r.ai.HitIsEnable());
    EXPECT_FALSE(r.ai.PictureIsOn());
    EXPECT_EQ(r.car->slit.fOdo, start);

    // One millimetre past the trigger is enough. It is the player's odometer that counts; the
    // rival itself has stood beyond 500 m from the start.
    ParkPlayer(500001.0f);
    Steps(1);
    EXPECT_EQ(r.ai.eState, CRivalAI::STATE_RACE);
    EXPECT_TRUE(r.ai.HitIsEnable());
    Steps(119);
    EXPECT_GT(r.car->slit.fOdo - start, 10000.0f) << "it races from its place";
}

TEST_F(RivalMind, WaitingRivalDrivesButNeverCollidesOrLeavesItsState) {
    ParkPlayer(100000.0f);
    Rival& r = AddRival(600000.0f, -1750.0f, 20000.0f,
                        [](vx::SRivalSettingSet& set) { set.event.nStartKind = vx::SRivalEvent::START_WAIT; });
    float const start = r.car->slit.fOdo;
    Steps(300);
    EXPECT_EQ(r.ai.eState, CRivalAI::STATE_WAIT);
    // Collisions stay off although it drives, which sets this state apart from racing.
    EXPECT_FALSE(r.ai.HitIsEnable());
    EXPECT_GT(r.car->slit.fOdo - start, 100000.0f);
}

TEST_F(RivalMind, ChasingRivalKeeps300MetresBehindThenLeads28MetresAheadAndThenRaces) {
    ParkPlayer(510000.0f);
    Rival& r = AddRival(500000.0f, -1750.0f, 0.0f, [](vx::SRivalSettingSet& set) {
        set.event.nStartKind = vx::SRivalEvent::START_CHASE;
        set.event.fTriggerOdo = 3000000.0f;
    });
    EXPECT_EQ(r.ai.eState, CRivalAI::STATE_CHASE);
    EXPECT_FLOAT_EQ(r.ai.band.fSpeedMax, 1.7f);
    float const start = r.car->slit.fOdo;
    Steps(60);
    EXPECT_EQ(r.ai.io.bStop, 1) << "the player is only 10 m past it";
    EXPECT_EQ(r.car->slit.fOdo, start);
    ParkPlayer(790000.0f);
    Steps(60);
    EXPECT_EQ(r.ai.io.bStop, 1) << "the player is 290 m past it";
    EXPECT_EQ(r.car->slit.fOdo, start);

    // The player 350 m ahead and far before the trigger: the rival closes to 300 m behind it.
    ParkPlayer(850000.0f);
    Steps(1);
    EXPECT_EQ(r.ai.io.bStop, 0);
    // The reference point is 300 m behind the player, at 550 m, and the rival still stands at 500
    // m.
    EXPECT_NEAR(r.ai.band.fGapRate, 1.125f, 0.001f) << "50 m behind its reference point";
    Steps(30 * 60);
    EXPECT_EQ(r.ai.io.bStop, 1);
    EXPECT_GT(r.car->slit.fOdo, 550000.0f);
    // It stops on the first step that finds it past 550 m, and the 2 m allow for the distance
    // rolled by then.
    EXPECT_LT(r.car->slit.fOdo, 550000.0f + 2000.0f);
    EXPECT_EQ(r.ai.eState, CRivalAI::STATE_CHASE);

    // The player within 1400 m of the trigger: the rival leads it and races once 28 m ahead.
    ParkPlayer(1700000.0f);
    int steps = 0;
    float own = 0.0f;
    while (r.ai.eState == CRivalAI::STATE_CHASE && steps < 120 * 60) {
        // Read before the step, because the change of state is decided on the position the rival
        // had then, not on the one it has reached afterwards.
        own = r.car->slit.fOdo;
        Steps(1);
        ++steps;
    }
    EXPECT_EQ(r.ai.eState, CRivalAI::STATE_RACE);
    EXPECT_GT(own, 1700000.0f + 28000.0f);
    EXPECT_LT(own, 1700000.0f + 28000.0f + 3000.0f);
    EXPECT_EQ(r.ai.io.bStop, 0);
}

TEST_F(RivalMind, ChasingRivalSetsOffWhenThePlayerIsWithin1400MetresOfTheTrigger) {
    ParkPlayer(510000.0f);
    Rival& r = AddRival(500000.0f, -1750.0f, 0.0f, [](vx::SRivalSettingSet& set) {
        set.event.nStartKind = vx::SRivalEvent::START_CHASE;
        // The sum puts the limit at 560 m for the player. At 560.001 m it is just 60 m past the
        // rival, where the 300 m rule would still hold it, so only the trigger can have set it
        // off.
        set.event.fTriggerOdo = 1400000.0f + 560000.0f;
    });
    Steps(10);
    EXPECT_EQ(r.ai.io.bStop, 1);
    ParkPlayer(560001.0f);
    Steps(1);
    EXPECT_EQ(r.ai.io.bStop, 0) << "the player is now within 1400 m of the trigger, 60 m past the rival";
    EXPECT_EQ(r.ai.eState, CRivalAI::STATE_CHASE);
    Steps(60);
    EXPECT_GT(r.car->slit.fOdo, 500000.0f + 5000.0f);
}

TEST_F(RivalMind, RacingRivalStopsPastTheLimitEvenWhenAnIncidentIsDueTheSameStep) {
    ParkPlayer(1000000.0f);
    Rival& r = AddRival(
        601000.0f, -1750.0f, 20000.0f,
        [](vx::SRivalSettingSet& set) {
            set.event.nIncidentKind = vx::SRivalEvent::INCIDENT_SPIN;
            set.event.fIncidentOdo = 2000000.0f;
        },
        100000.0f);
    Steps(1);
    // Stopping leaves the picture on and takes only collisions away, while an ambushing rival has
    // both off.
    EXPECT_EQ(r.ai.eState, CRivalAI::STATE_STOP);
    EXPECT_EQ(r.ai.io.bStop, 1);
    EXPECT_TRUE(r.ai.PictureIsOn());
    EXPECT_FALSE(r.ai.HitIsEnable());
}

TEST_F(RivalMind, ARivalOffEveryAreaIsHeldAndSteersWithinItsRoad) {
    ParkPlayer(100000.0f);
    Rival& r = AddRival(600000.0f, -1750.0f, 20000.0f, {});
    Steps(1);
    // Makes sure there was a target speed before, so that the 0 below comes from the missing area.
    ASSERT_GT(r.ai.io.fTargetSpeed, 0.0f);
    r.car->slit.AreaInfo.pArea = nullptr;
    // Called directly, since a whole step of the field could set the area again before the AI
    // reads it.
    r.ai.Drive(r.car.get(), field->player.machine.get(), field->slots, RivalField::SLOTS);
    EXPECT_EQ(r.ai.io.fTargetSpeed, 0.0f);
    EXPECT_GE(r.ai.io.fSteer, -1.0f);
    EXPECT_LE(r.ai.io.fSteer, 1.0f);
}

TEST_F(RivalMind, TargetSpeedIsTheMeanOfTheTwoTopColumnsAtTuneLevelOne) {
    // Both rows hold the same speeds, so the position along the road has no effect. The last two
    // columns give (40000 + 50000) / 2.
    static vx::SSpeedCell const speed[] = {
        {0.0f, 0.0f, 10000.0f, 11000.0f, 12000.0f, 13000.0f, 40000.0f, 50000.0f},
        {1e9f, 0.0f, 10000.0f, 11000.0f, 12000.0f, 13000.0f, 40000.0f, 50000.0f}};
    area->speed = {speed, 1};
    ParkPlayer(100000.0f);
    Rival& r = AddRival(600000.0f, -1750.0f, 20000.0f, {});
    Steps(1);
    EXPECT_FLOAT_EQ(r.ai.io.fTargetSpeed, 45000.0f);
}

// The player 10 m behind in the next lane and catching up: with the default block weight 0 the
// rival holds its line off the lane centre; with a weight it steers toward the player's line.
TEST_F(RivalMind, BlockingRivalHoldsItsLineWithWeightZeroAndTracksThePlayerWithAWeight) {
    struct Case {
        float weight;
    };
    for (Case const c : {Case{0.0f}, Case{1.0f}}) {
        SCOPED_TRACE(c.weight);
        // A new field gives each weight a fresh start. Unlike in the constructor, the player is
        // not switched to parked, so its pilot drives it.
        field = std::make_unique<RivalField>(proc);
        field->player.Place(area, 590000.0f, 1750.0f, 30000.0f);
        field->player.pilot.SetFirst(*field->player.machine);
        field->player.pilot.fTargetPX = 1750.0f;
        field->player.pilot.fTargetSpeed = 30000.0f;
        // Placed 750 mm off the lane centre at -1750 on purpose: the lane valley alone would steer
        // it, so a result of exactly 0 shows that it holds its line. The player's line at 1750
        // lies to the positive side.
        Rival& r = AddRival(600000.0f, -1000.0f, 20000.0f,
                            [&](vx::SRivalSettingSet& set) { set.fBlockWeight = c.weight; });
        vx::CSlitAdv const& player = field->player.machine->slit;
        // Confirms that the placing really leads to blocking, 10 m apart and closing at 10 m/s,
        // before the steering is judged.
        ASSERT_EQ(CRivalAI::Behaviour(player.fOdo - r.car->slit.fOdo, player.GetdOdo() - r.car->slit.GetdOdo()),
                  CRivalAI::BEHAVIOUR_BLOCK);
        field->Step();
        if (c.weight == 0.0f) {
            EXPECT_EQ(r.ai.io.fSteer, 0.0f) << "the lane valley would steer it to -1750";
        } else {
            EXPECT_GT(r.ai.io.fSteer, 0.1f);
        }
    }
}

TEST_F(RivalMind, WeaveInFrontOfThePlayerKeepsTheSteeringWithinItsRange) {
    ParkPlayer(100000.0f);
    // An amplitude of 50 is far beyond the steering range, so the limit has to take effect.
    Rival& r = AddRival(600000.0f, 1750.0f, 30000.0f, [](vx::SRivalSettingSet& set) { set.fWeaveAmp = 50.0f; });
    bool full = false;
    for (int i = 0; i < 12 * 60; ++i) {
        Steps(1);
        ASSERT_LE(std::fabs(r.ai.io.fSteer), 1.0f) << "step " << i;
        // An exact comparison works because limited steering is exactly 1. Without this check the
        // test would also pass if the wander stayed small.
        full = full || std::fabs(r.ai.io.fSteer) == 1.0f;
    }
    EXPECT_TRUE(full) << "the wander never reached full steering";
}

TEST_F(RivalMind, CountDownSteersTowardTheGridPlaceFullyFrom800Millimetres) {
    ParkPlayer(100000.0f);
    Rival& r = AddRival(600000.0f, 0.0f, 0.0f, {});
    struct Case {
        float lateral;
        float steer;
    };
    // The steering is the square of the distance over 800 mm, with its sign kept: 400 / 800 is
    // 0.5, squared 0.25. From 800 mm on it stays at full.
    Case const cases[] = {{1000.0f, 1.0f}, {800.0f, 1.0f}, {400.0f, 0.25f}, {-400.0f, -0.25f}, {-2000.0f, -1.0f}};
    for (Case const& c : cases) {
        // The car stands at lateral 0 and is not stepped between the cases, so the place given is
        // also the distance to it.
        r.ai.Rolling(r.car.get(), c.lateral, 0.0f);
        EXPECT_FLOAT_EQ(r.ai.io.fSteer, c.steer) << c.lateral;
        EXPECT_EQ(r.ai.io.fTargetSpeed, 0.0f);
    }
}

}  // namespace
