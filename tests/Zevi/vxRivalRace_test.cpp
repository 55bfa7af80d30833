#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxRivalField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

namespace {

using vxtest::Rival;
using vxtest::RivalField;

struct City {
    vx::EStage stage;
    char const* name;
};

void PrintTo(City const& c, std::ostream* os) {
    *os << c.name;
}

class RivalCityLap : public ::testing::TestWithParam<City> {};

// Four rivals start at rest from a two-lane grid behind the player, who drives a little off the
// race pace on its auto-pilot (a rival's columns are slower than the reference pace that the
// player's car reads), and race one lap of each city at the pace of its speed cells: every rival's
// reference point stays between the road edges on every step, none touches a wall, each gets past
// the player and finishes the lap in a time that fits the course.
TEST_P(RivalCityLap, RivalsFromAGridRaceALapOnTheRoad) {
    vx::Init_AllArea();
    vx::CElapse::SetFrameRate(60.0f);
    vx::CAreaProcessorLoop loop;
    loop.Init(vx::StageAry[GetParam().stage].pAreaList);
    vx::SAreaData const* area = vx::StageAry[GetParam().stage].pAreaList[0];
    float const length = area->fLength;
    RivalField field(loop);
    field.player.Place(area, 75000.0f, 1300.0f, 0.0f);
    field.player.pilot.SetFirst(*field.player.machine);
    float const lanes[2] = {-4400.0f, 1300.0f};
    for (int i = 0; i < 4; ++i) {
        Rival& r = field.AddRival(loop, std::numeric_limits<float>::max());
        r.Place(area, 60000.0f - 9000.0f * static_cast<float>(i), lanes[i % 2]);
    }
    float start[4];
    for (int i = 0; i < 4; ++i) start[i] = field.rivals[static_cast<size_t>(i)]->car->slit.fOdo;

    int const limit = 60 * 1000;
    int steps = 0;
    int offRoad[4] = {};
    int walls[4] = {};
    int lapSteps[4] = {};
    int done = 0;
    for (; steps < limit && done < 4; ++steps) {
        field.player.pilot.fTargetSpeed = field.player.RacePace() * 0.85f;
        field.Step();
        done = 0;
        for (int i = 0; i < 4; ++i) {
            vx::CRivalCar const& car = *field.rivals[static_cast<size_t>(i)]->car;
            if (lapSteps[i] != 0) {
                ++done;
                continue;
            }
            if (car.slit.fPX < car.slit.fPXLeft || car.slit.fPX > car.slit.fPXRight) ++offRoad[i];
            walls[i] += car.hit.hpWall.bHit;
            if (car.slit.fOdo - start[i] >= length) lapSteps[i] = steps + 1;
        }
    }
    for (int i = 0; i < 4; ++i) {
        float const lap = static_cast<float>(lapSteps[i]) / 60.0f;
        EXPECT_GT(field.rivals[static_cast<size_t>(i)]->car->slit.fOdo, field.player.machine->slit.fOdo)
            << "rival " << i + 1 << " is still behind the player";
        std::printf("%s rival %d: lap %.1f s, %.1f km/h, %d wall steps\n", GetParam().name, i + 1, lap,
                    length / lap * 0.0036f, walls[i]);
        EXPECT_GT(lapSteps[i], 0) << "rival " << i + 1 << " did not finish the lap";
        EXPECT_EQ(offRoad[i], 0) << "rival " << i + 1;
        EXPECT_EQ(walls[i], 0) << "rival " << i + 1;
        // Between 80 and 250 km/h on average.
        EXPECT_GT(lap, length / 69444.445f) << "rival " << i + 1;
        EXPECT_LT(lap, length / 22222.223f) << "rival " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Cities, RivalCityLap,
                         ::testing::Values(City{vx::EStage_Chicago, "Chicago"}, City{vx::EStage_London, "London"},
                                           City{vx::EStage_SanFrancisco, "SanFrancisco"},
                                           City{vx::EStage_NewYork, "NewYork"}),
                         [](::testing::TestParamInfo<City> const& info) { return std::string(info.param.name); });

constexpr float NO_LIMIT = std::numeric_limits<float>::max();

// The grid holds still through the count-down: every rival, with the target speed 0 that the
// count-down hands it and steered toward its own grid place, keeps its odometer, lateral
// position and world position; once the count-down ends each one drives off.
TEST(RivalCountDown, GridRivalsWithTargetSpeedZeroStayStillUntilTheStart) {
    vx::Init_AllArea();
    vx::CElapse::SetFrameRate(60.0f);
    vx::CAreaProcessorLoop loop;
    loop.Init(vx::StageAry[vx::EStage_Chicago].pAreaList);
    vx::SAreaData const* area = vx::StageAry[vx::EStage_Chicago].pAreaList[0];
    RivalField field(loop);
    field.playerDriven = false;
    field.player.Place(area, 70000.0f, 1300.0f, 0.0f);
    float const lanes[2] = {-4400.0f, 1300.0f};
    for (int i = 0; i < RivalField::SLOTS; ++i) {
        Rival& r = field.AddRival(loop, NO_LIMIT);
        r.Place(area, 62000.0f - 8000.0f * static_cast<float>(i), lanes[i % 2]);
    }
    struct Start {
        float odo;
        float lateral;
        geo::CVector3 pos;
    };
    std::vector<Start> start;
    for (auto const& r : field.rivals) start.push_back({r->car->slit.fOdo, r->car->slit.fPX, r->car->vPos});

    for (int step = 0; step < 5 * 60; ++step) {
        field.Step(true);
        for (size_t i = 0; i < field.rivals.size(); ++i) {
            vx::CRivalCar const& car = *field.rivals[i]->car;
            ASSERT_NEAR(car.slit.fOdo, start[i].odo, 1.0f) << "rival " << i + 1 << ", step " << step;
            ASSERT_NEAR(car.slit.fPX, start[i].lateral, 1.0f) << "rival " << i + 1 << ", step " << step;
            ASSERT_NEAR(car.vPos.x, start[i].pos.x, 1.0f) << "rival " << i + 1 << ", step " << step;
            ASSERT_NEAR(car.vPos.z, start[i].pos.z, 1.0f) << "rival " << i + 1 << ", step " << step;
        }
    }
    for (int step = 0; step < 2 * 60; ++step) field.Step();
    for (size_t i = 0; i < field.rivals.size(); ++i) {
        EXPECT_GT(field.rivals[i]->car->slit.fOdo - start[i].odo, 10000.0f) << "rival " << i + 1;
    }
}

struct OvertakeCase {
    char const* name;
    bool slowPlayer;  // the slower car ahead is the player's; otherwise another rival's
};

void PrintTo(OvertakeCase const& c, std::ostream* os) {
    *os << c.name;
}

class RivalOvertake : public ::testing::TestWithParam<OvertakeCase> {};

// A rival closes at 180 km/h on a car doing 60 km/h in its lane and steers around it: it leaves
// its lane before it reaches the slower car, is never beside it closer than a car's width, never
// touches it, and draws ahead while both stay on the road.
TEST_P(RivalOvertake, RivalSteersAroundASlowerCarAheadInItsLane) {
    vx::CElapse::SetFrameRate(60.0f);
    vxtest::CStraightRoad road;
    constexpr float LANE = -1750.0f;
    constexpr float SLOW = 16666.667f;  // mm/s
    RivalField field(road.proc);
    Rival& fast = field.AddRival(road.proc, NO_LIMIT);
    fast.Place(road.area, 100000.0f, LANE, 40000.0f);
    vx::CSlitAdv const* slow = nullptr;
    vx::CHit const* slowHit = nullptr;
    if (GetParam().slowPlayer) {
        field.player.Place(road.area, 200000.0f, LANE, SLOW);
        field.player.pilot.SetFirst(*field.player.machine);
        field.player.pilot.fTargetPX = LANE;
        field.player.pilot.fTargetSpeed = SLOW;
        slow = &field.player.machine->slit;
        slowHit = &field.player.machine->hit;
    } else {
        field.playerDriven = false;
        field.player.Place(road.area, 10000.0f, 5250.0f, 0.0f);
        Rival& other = field.AddRival(road.proc, NO_LIMIT);
        other.Place(road.area, 200000.0f, LANE, SLOW);
        other.script = [] {
            vx::SRivalIO io;
            io.fTargetSpeed = SLOW;
            return io;
        };
        slow = &other.car->slit;
        slowHit = &other.car->hit;
    }
    vx::CRivalCar const& car = *fast.car;
    float closest = 1e9f;
    float lateralAtReach = 0.0f;
    bool reached = false;
    int step = 0;
    for (; step < 60 * 60 && car.slit.fOdo < slow->fOdo + 40000.0f; ++step) {
        field.Step();
        float const gap = car.slit.fOdo - slow->fOdo;  // negative while behind
        float const apart = std::fabs(car.slit.fPX - slow->fPX);
        ASSERT_EQ(car.hit.hpCar.bHit, 0) << "step " << step << ", gap " << gap << ", apart " << apart;
        ASSERT_EQ(slowHit->hpCar.bHit, 0) << "step " << step;
        ASSERT_GE(car.slit.fPX, car.slit.fPXLeft) << "step " << step;
        ASSERT_LE(car.slit.fPX, car.slit.fPXRight) << "step " << step;
        if (std::fabs(gap) < 4600.0f) {
            closest = std::min(closest, apart);
            if (!reached) lateralAtReach = apart;
            reached = true;
        }
    }
    std::printf("%s: passed after %.1f s, %.0f mm apart on reaching it, closest %.0f mm alongside\n",
                GetParam().name, static_cast<float>(step) / 60.0f, lateralAtReach, closest);
    ASSERT_TRUE(reached) << "the rival never came alongside";
    EXPECT_GE(car.slit.fOdo, slow->fOdo + 40000.0f) << "the rival did not get past";
    EXPECT_GT(lateralAtReach, 1900.0f);
    EXPECT_GT(closest, 1900.0f);
    EXPECT_NEAR(slow->fPX, LANE, 200.0f) << "the slower car was pushed off its lane";
}

INSTANTIATE_TEST_SUITE_P(SlowerCar, RivalOvertake,
                         ::testing::Values(OvertakeCase{"Player", true}, OvertakeCase{"Rival", false}),
                         [](::testing::TestParamInfo<OvertakeCase> const& info) {
                             return std::string(info.param.name);
                         });

struct IncidentCase {
    char const* name;
    int32_t kind;
    int32_t incidentState;
    int32_t finalState;
    float sidePoint;  // mm: where the rival leaves the road to on this straight road
};

void PrintTo(IncidentCase const& c, std::ostream* os) {
    *os << c.name;
}

class RivalIncident : public ::testing::TestWithParam<IncidentCase> {};

// A rival set up with an incident at odometer X races until the player comes within 1250 m of X,
// keeps ahead of the player, plays its incident over the last 250 m before X (spinning, fish-
// tailing or blowing up as the kind says, slowing to almost nothing and heading for the side) and
// stops for good at X. Each switch happens on the first step past its odometer.
TEST_P(RivalIncident, StagedIncidentHappensAtItsEventRecordsPoints) {
    vx::CElapse::SetFrameRate(60.0f);
    vxtest::CStraightRoad road;
    constexpr float X = 2500000.0f;
    IncidentCase const c = GetParam();
    RivalField field(road.proc);
    field.player.Place(road.area, X - 1300000.0f, 1750.0f, 25000.0f);
    field.player.pilot.SetFirst(*field.player.machine);
    field.player.pilot.fTargetPX = 1750.0f;
    field.player.pilot.fTargetSpeed = 25000.0f;
    Rival& rival = field.AddRival(road.proc, NO_LIMIT, [&](vx::SRivalSettingSet& set) {
        set.event.nIncidentKind = c.kind;
        set.event.fIncidentOdo = X;
    });
    rival.Place(road.area, X - 1200000.0f, -1750.0f, 30000.0f);
    vx::CRivalAI const& ai = rival.ai;
    vx::CRivalCar const& car = *rival.car;
    vx::CSlitAdv const& player = field.player.machine->slit;
    ASSERT_EQ(ai.eState, vx::CRivalAI::STATE_RACE);

    struct Switch {
        int32_t to;
        float player;  // odometers the step's AI saw, mm
        float own;
    };
    std::vector<Switch> switches;
    int maxYaw = 0;
    bool yawLeft = false;
    bool yawRight = false;
    int blowSteps = 0;
    int incidentSteps = 0;
    float lateralAtIncident = 0.0f;
    float stopSpeed = -1.0f;
    int stoppedSteps = 0;
    float stopOdo = 0.0f;
    for (int step = 0; step < 120 * 60 && stoppedSteps < 60; ++step) {
        float const playerBefore = player.fOdo;
        float const ownBefore = car.slit.fOdo;
        float const speedBefore = car.fRealSpeed;
        int32_t const before = ai.eState;
        field.Step();
        if (ai.eState != before) {
            switches.push_back({ai.eState, playerBefore, ownBefore});
            if (ai.eState == c.incidentState) lateralAtIncident = car.slit.fPX;
            if (ai.eState == c.finalState) {
                stopSpeed = speedBefore;
                stopOdo = car.slit.fOdo;
            }
        }
        SInfoCarEffect effect;
        car.GetInfoCarEffect(&effect);
        if (ai.eState == c.incidentState) {
            ++incidentSteps;
            int const yaw = ai.aYaw.Units();
            maxYaw = std::max(maxYaw, std::abs(yaw));
            yawLeft = yawLeft || yaw < 0;
            yawRight = yawRight || yaw > 0;
            blowSteps += effect.bFlag;
            float const t = 1.0f - (X - car.slit.fOdo) / 250000.0f;
            if (c.kind == vx::SRivalEvent::INCIDENT_SPIN && t >= 0.56f) {
                EXPECT_EQ(std::abs(yaw), 32768) << "the half turn is complete at t = 0.55, t = " << t;
            }
            if (c.kind == vx::SRivalEvent::INCIDENT_HALF_SPIN && t >= 0.51f) {
                EXPECT_EQ(yaw, 0) << "the fish-tail has died out at t = 0.5, t = " << t;
            }
        } else {
            EXPECT_EQ(effect.bFlag, 0) << "step " << step;
        }
        if (ai.eState == c.finalState) {
            ++stoppedSteps;
            EXPECT_EQ(car.slit.fOdo, stopOdo) << "the stopped rival moved";
            EXPECT_FALSE(ai.HitIsEnable());
        }
    }
    std::printf("%s: stopped %.0f mm past X at %.0f mm/s, %.1f s of incident, lateral %.0f -> %.0f\n", c.name,
                stopOdo - X, stopSpeed, static_cast<float>(incidentSteps) / 60.0f, lateralAtIncident, car.slit.fPX);

    ASSERT_EQ(switches.size(), 3u);
    EXPECT_EQ(switches[0].to, vx::CRivalAI::STATE_AHEAD);
    EXPECT_GT(switches[0].player, X - 1250000.0f);
    EXPECT_LT(switches[0].player, X - 1250000.0f + 1000.0f) << "the player passed the point a step earlier";
    EXPECT_EQ(switches[1].to, c.incidentState);
    EXPECT_GT(switches[1].own, X - 250000.0f);
    EXPECT_LT(switches[1].own, X - 250000.0f + 1500.0f) << "the rival passed the point a step earlier";
    EXPECT_GT(switches[1].own, switches[1].player + 20000.0f) << "the rival is not ahead of the player";
    EXPECT_EQ(switches[2].to, c.finalState);
    EXPECT_GT(switches[2].own, X);
    EXPECT_LT(switches[2].own, X + 100.0f) << "the rival was not slow at the incident's end";
    EXPECT_EQ(stoppedSteps, 60);
    EXPECT_LT(stopSpeed, 1000.0f);
    EXPECT_EQ(blowSteps > 0, c.kind == vx::SRivalEvent::INCIDENT_BLOW);
    if (c.kind == vx::SRivalEvent::INCIDENT_SPIN) {
        EXPECT_EQ(maxYaw, 32768);
    }
    if (c.kind == vx::SRivalEvent::INCIDENT_HALF_SPIN) {
        EXPECT_TRUE(yawLeft && yawRight);
    }
    if (c.kind == vx::SRivalEvent::INCIDENT_DROPOUT || c.kind == vx::SRivalEvent::INCIDENT_BLOW) {
        EXPECT_EQ(maxYaw, 0);
    }
    // Heading for the side of the road it leaves to.
    EXPECT_LT(std::fabs(car.slit.fPX - c.sidePoint), std::fabs(lateralAtIncident - c.sidePoint) - 1000.0f);
}

// On a straight road a dropout or blow-up leaves to the side the rival drives on (negative here),
// a spin or half spin to the positive side.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RivalIncident,
    ::testing::Values(IncidentCase{"Dropout", vx::SRivalEvent::INCIDENT_DROPOUT, vx::CRivalAI::STATE_DROPOUT,
                                   vx::CRivalAI::STATE_STOP_HIDDEN, -7500.0f + 1200.0f},
                      IncidentCase{"Blow", vx::SRivalEvent::INCIDENT_BLOW, vx::CRivalAI::STATE_BLOW,
                                   vx::CRivalAI::STATE_STOP, -7500.0f + 1200.0f},
                      IncidentCase{"Spin", vx::SRivalEvent::INCIDENT_SPIN, vx::CRivalAI::STATE_SPIN,
                                   vx::CRivalAI::STATE_STOP, 7500.0f},
                      IncidentCase{"HalfSpin", vx::SRivalEvent::INCIDENT_HALF_SPIN, vx::CRivalAI::STATE_HALF_SPIN,
                                   vx::CRivalAI::STATE_STOP_HIDDEN, 7500.0f - 1200.0f}),
    [](::testing::TestParamInfo<IncidentCase> const& info) { return std::string(info.param.name); });

}  // namespace
