/*
 * Replays a recorded run through a target car at 60 steps per second and compares the car, its
 * collision reactions and its output records with the trail it was built from. One trail file is
 * written for the whole suite; a test loads it into a fresh car, calls SetFirst once and then
 * steps it. A step runs the pre-drive, collision, hit reaction, wall reaction, link record,
 * post-drive and band preparation in that order, and some tests stop between these stages to put
 * in a collision result of their own. The frame rate and time factor are static state, so the
 * fixture sets them again before each test. The last two tests drive the play-speed controller
 * alone, without a trail.
 */
#include "Zevi/vxCTarget.h"

#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxSAreaData.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxCBand.h"
#include "Zevi/vxCBandSetting.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCHit.h"
#include "Zevi/vxCPlaySpeedController.h"
#include "Zevi/vxCSlit.h"
#include "Zevi/vxSHitBoxData.h"
#include "support/TempDir.h"
#include "toolkit/SampleTrail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using vx::CTarget;

constexpr float RACE_START_OFS = 8.16f;  // s of count-down
constexpr int STEPS_PER_SECOND = 60;

// The settings are copied out of the local builder before it goes away, and only the band is
// replaced. The tire dimensions are fixed, so two cars made here differ in nothing but the band
// they are given.
vx::STargetSettingSet Setting(vx::SBandData band) {
    vx::STireDimension tires;
    tires.vFront = geo::CVector3(800.0f, 330.0f, 1350.0f);
    tires.vRear = geo::CVector3(790.0f, 330.0f, -1250.0f);
    tires.nSpork = 5;
    vx::CTargetSetting builder;
    vx::STargetSettingSet set = *builder.GetSettingPt(static_cast<enGameCarId>(2), tires);
    set.band = band;
    return set;
}

// Rounds to the nearest step by adding a half before truncating, which is right for non-negative
// times only. The count-down of 8.16 s gives 489.6 + 0.5 = 490.1, so 490 steps.
int Steps(float seconds) {
    return static_cast<int>(seconds * STEPS_PER_SECOND + 0.5f);
}

// A point through a record matrix laid out as the engine's: row r in floats 4r..4r+2.
geo::CVector3 Apply(float const m[16], geo::CVector3 const& p) {
    // The point is multiplied as a row vector, with the translation in floats 12 to 14. Floats 3,
    // 7, 11 and 15 are not read, so no perspective divide takes place.
    return geo::CVector3(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                         p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]);
}

// Rows 0 to 2 give the axes of the matrix and row 3 its translation; the tests below use it for
// both.
geo::CVector3 Row(clMatrix44f const& m, int r) {
    return geo::CVector3(m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]);
}

// Each component is checked by itself, so a point may lie up to about 1.7 times the tolerance
// away. A tolerance of 0 asks for equal components.
void ExpectNear(geo::CVector3 const& a, geo::CVector3 const& b, float tolerance, char const* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

geo::CVector3 Vec(float const v[3]) {
    return geo::CVector3(v[0], v[1], v[2]);
}

// A standing car of the player (hit id 0) placed on the trail's line at a trail time.
class StandingPlayer {
public:
    // The trail stores course odometers, but SetFirst wants the odometer within the area and the
    // area's start separately. FindArea supplies that start in base: with an area starting at
    // 100000 mm, a sample at 130000 mm is placed at 30000 mm within it.
    StandingPlayer(vx::CSampler const& trail, float t) {
        m_proc.Init(trail.pAreaPtAry.data());
        m_slit.Init(m_proc);
        vx::SSampleInfo091028 const s = trail.GetSample(t);
        float base = 0.0f;
        vx::SAreaData const* const area = trail.FindArea(s.nAreaId, &base);
        m_slit.SetFirst(area, s.Odo - base, base, s.fPX);
        m_hit.Init(0, 0, vx::HitBoxDefault);
        m_mat.Set(s.rot, geo::CVector3());
        // The sample's H is a height above the road, so the road height at the placed point has to
        // be added to get a world height.
        m_pos = geo::CVector3(m_slit.vPos.x, m_slit.GetY() + s.H, m_slit.vPos.z);
        m_hit.SetFirstPos(m_mat, m_pos);
        fOdo = m_slit.fOdo;
    }

    // The hit is prepared again on each call, because every step registers it with a new collision
    // driver. The pose does not change between calls, so the car stays an unmoving obstacle.
    vx::CHit& Prepared() {
        m_hit.Prep(m_mat, m_pos, geo::CVector3());
        return m_hit;
    }

    float fOdo = 0.0f;

private:
    vx::CAreaProcessorStraight m_proc;
    vx::CSlit m_slit;
    vx::CHit m_hit;
    geo::CMatrix m_mat;
    geo::CVector3 m_pos;
};

// One recorded run on a real course, shared by the tests below; each test replays it afresh.
class TargetReplay : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The tests change only samples loaded into
    // memory, so the recorded file stays the same for the tests that follow, whatever their order.
    static void SetUpTestSuite() {
        dir = new TempDir;
        path = dir->file("run.bin");
        std::string error;
        ASSERT_TRUE(nsToolkit::WriteSampleTrail(vx::EStage_Chicago, path, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    void SetUp() override {
        // Both values are static and outlive a test. Without setting them here, a rate or factor
        // left by another test would change the length of a step and with it the expected trail
        // times.
        vx::CElapse::SetFrameRate(static_cast<float>(STEPS_PER_SECOND));
        vx::CElapse::fMul = 1.0f;
    }

    // A target on grid slot 1 starting where the trail starts.
    std::unique_ptr<CTarget> Make(vx::SBandData band = vx::CBandSetting::GetNone()) {
        // The settings are kept in the fixture so that a test can compare the car's records with
        // them later, such as the outline's point count or the collision box word.
        set = Setting(band);
        auto car = std::make_unique<CTarget>();
        // Init needs the start odometer and PX as arguments, so the trail is first loaded
        // separately to read its opening sample. The checks are EXPECT and not ASSERT because a
        // fatal assertion can't be used in a function that returns a value.
        vx::CSampler trail;
        trail.SetFileName(path.c_str());
        EXPECT_TRUE(trail.Load());
        vx::SSampleInfo091028 const& first = trail.pSampleAry[0];
        EXPECT_TRUE(car->Init(1, set, path.c_str(), first.Odo, first.fPX, RACE_START_OFS, false));
        return car;
    }

    // The first half of a race step of the car alone on the course, or with the cars `others`
    // adds to the collision driver: up to and including the collision driver.
    void StepToHit(CTarget& car, std::function<void(vx::CHitDriver&)> const& others = nullptr) {
        // PrepHit has to come after PreDrive, which sets the pose for this step, and before the
        // collision driver, which compares the prepared outlines. On return hpCar holds the
        // collision result and HitReaction has not yet used it; tests that need a particular
        // collision overwrite it at this point.
        car.PreDrive();
        car.PrepHit();
        // The driver lives for one step only, so a car that is no longer registered by others
        // stops being an obstacle at once.
        vx::CHitDriver driver;
        driver.Regist(car.Collision);
        if (others) others(driver);
        driver.Drive();
    }
    // The second half after the car's hit reaction: the wall, the link record (kept in
    // lastPacket) and the post-drive.
    void StepFromHit(CTarget& car) {
        // The link record is taken after the hit and wall reactions but before PostDrive. It
        // therefore carries this step's course position together with the body pose and wheel
        // state of the step before; moving GetLxPacket below PostDrive would break the link record
        // test.
        car.WallReaction();
        vx::SLxPacketRival record;
        car.GetLxPacket(&record);
        lastPacket = record;
        car.PostDrive();
        car.PrepBand();
    }
    // The plain step. Tests that put in their own collision result call StepToHit, HitReaction and
    // StepFromHit themselves instead, in this same order.
    void Step(CTarget& car, std::function<void(vx::CHitDriver&)> const& others = nullptr) {
        StepToHit(car, others);
        car.HitReaction();
        StepFromHit(car);
    }

    static TempDir* dir;
    static std::string path;
    vx::STargetSettingSet set{};
    vx::SLxPacketRival lastPacket;
};

TempDir* TargetReplay::dir = nullptr;
std::string TargetReplay::path;

TEST_F(TargetReplay, UnhinderedCarPassesTheRecordedPositionsAtTheRecordedTimes) {
    std::unique_ptr<CTarget> car = Make();
    // Precondition for the whole test: only with a Boost of 1 does a second of race time equal a
    // second of trail time, which the comparisons below take for granted.
    for (int i = 0; i < car->Sampler.nSampleNum; ++i) {
        ASSERT_FLOAT_EQ(car->Sampler.pSampleAry[i].Boost, 1.0f) << "the run was recorded at the plain rate";
    }
    car->SetFirst();
    EXPECT_EQ(car->fTrailSec, 0.0f);
    vx::CSampler const& trail = car->Sampler;
    float const startOdo = car->SlitCar.fOdo;
    // Samples are evenly spaced, so the last one lies at (count - 1) times the spacing. The loop
    // stops two steps short of it to stay clear of the state after the end of the trail.
    float const lastSec = static_cast<float>(trail.nSampleNum - 1) * trail.fSampleSec;
    int const steps = Steps(lastSec) - 2;
    for (int k = 0; k < steps; ++k) {
        float const raceSec = static_cast<float>(k) / STEPS_PER_SECOND;
        // The trail time is read before the step because the step places the car for this time and
        // then moves it on. Reading it afterwards would compare the car with a sample one step
        // ahead.
        float const trailSec = car->fTrailSec;
        // The allowance grows with time since rounding errors of the summed step add up: 1 ms at
        // the start, 6 ms after 50 s.
        ASSERT_NEAR(trailSec, raceSec, 1e-3f + 1e-4f * raceSec) << "sums of the step time, step " << k;
        Step(*car);
        vx::SSampleInfo091028 const s = car->GetSample_Dual(trailSec, 1.0f);
        // Within a few mm: the course point goes through world coordinates of several km, and
        // an odometer from 8.4 km on has a last place of 1 mm.
        ASSERT_NEAR(car->SlitCar.fOdo, s.Odo, 4.0f) << k;
        ASSERT_NEAR(car->SlitCar.fPX, s.fPX, 4.0f) << k;
        ASSERT_NEAR(car->Pos.y, car->SlitCar.fY + s.H, 1.0f) << k;
        ASSERT_FLOAT_EQ(car->PlaySpeed.fRate, 1.0f) << k;
        // The window closes 0.66 s before the 8.16 s count-down ends, so the start itself is not
        // held to the standing-still limits.
        if (raceSec < 7.5f) {
            // Revving on the grid through the count-down, the link record standing still.
            ASSERT_NEAR(car->SlitCar.fOdo, startOdo, 100.0f) << k;
            ASSERT_NEAR(lastPacket.fOdoSpeed, 0.0f, 500.0f) << k;
        }
    }
    EXPECT_GT(car->fMaxOdo, startOdo + 100000.0f);
    // Ending the car empties both samplers, so the trail reference above must not be used for
    // samples after this.
    car->End();
    EXPECT_EQ(car->Sampler.nSampleNum, 0);
    EXPECT_EQ(car->SamplerDual.nSampleNum, 0);
    EXPECT_TRUE(car->IsEnded());
}

// The rate is the inverse of the recorded Boost, held between 0.3 and 4: 1.25 gives 0.8, 0.2 would
// give 5 and is cut to 4, and 5 would give 0.2 and is raised to 0.3. A Boost of 0 or below has no
// usable inverse and counts as rate 1.
TEST_F(TargetReplay, RecordedTimeRateIsUndoneOnReplay) {
    struct Case {
        float boost;
        float rate;  // trail seconds per race second
    };
    for (Case const c : {Case{1.25f, 0.8f}, Case{0.2f, 4.0f}, Case{0.0f, 1.0f}, Case{-2.0f, 1.0f},
                         Case{5.0f, 0.3f}}) {
        std::unique_ptr<CTarget> car = Make();
        // The car holds the trail in two samplers, and both are changed so that they agree
        // whichever one a lookup uses.
        for (vx::CSampler* trail : {&car->Sampler, &car->SamplerDual}) {
            for (vx::SSampleInfo091028& s : trail->pSampleAry) s.Boost = c.boost;
        }
        car->SetFirst();
        // After 180 steps the trail time must be 3 s times the rate, for example 2.4 s at 0.8 and
        // 12 s at 4. SetFirst comes after the Boost values are changed, so the first step already
        // sees them.
        for (int k = 0; k < Steps(3.0f); ++k) Step(*car);
        EXPECT_NEAR(car->fTrailSec, 3.0f * c.rate, 1e-3f) << c.boost;

        vx::SSampleInfo091028 s;
        s.Boost = c.boost;
        EXPECT_FLOAT_EQ(CTarget::GetSampleBoostInv(s), c.rate) << c.boost;
    }
}

TEST_F(TargetReplay, RunningIntoTheStandingPlayerPutsTheTrailTimeBackAndDipsThePlaySpeed) {
    std::unique_ptr<CTarget> car = Make();
    car->SetFirst();
    // The obstacle stands where the trail passes at 16 s, and the loop runs for 18 s, which leaves
    // about two seconds of being held up.
    StandingPlayer player(car->SamplerDual, 16.0f);
    auto withPlayer = [&](vx::CHitDriver& d) { d.Regist(player.Prepared()); };

    float maxOdo = 0.0f;
    float lowestRate = 1.0f;
    bool hit = false;
    int step = 0;
    for (; step < Steps(18.0f); ++step) {
        Step(*car, withPlayer);
        hit = hit || car->Collision.hpCar.bHit != 0;
        lowestRate = std::min(lowestRate, car->PlaySpeed.fRate);
        // The greatest odometer sent over the link may not fall, even though the collisions put
        // the trail time back again and again.
        ASSERT_GE(lastPacket.fOdoMax, maxOdo) << step;
        maxOdo = lastPacket.fOdoMax;
        ASSERT_LT(car->SlitCar.fOdo, player.fOdo) << "never through the player's car, step " << step;
    }
    ASSERT_TRUE(hit);
    float const raceSec = static_cast<float>(step) / STEPS_PER_SECOND;
    // Held behind the player's car: the trail time lags the race time.
    EXPECT_LT(car->fTrailSec, raceSec - 1.0f);
    EXPECT_GE(lowestRate, vx::CPlaySpeedController::HIT_FLOOR);
    EXPECT_LT(lowestRate, 1.0f);

    // The player moves off: the car goes on, its play speed back to 1 within 7.5 s.
    float const heldSec = car->fTrailSec;
    // The player is no longer registered, so nothing holds the car. The 456 steps cover the 7.5 s
    // recovery, which needs 450 steps and a few calls more to land on exactly 1.
    for (int k = 0; k < Steps(7.6f); ++k) {
        Step(*car);
        ASSERT_GE(lastPacket.fOdoMax, maxOdo);
        maxOdo = lastPacket.fOdoMax;
    }
    EXPECT_FLOAT_EQ(car->PlaySpeed.fRate, 1.0f);
    // The trail gains less than the 7.6 s driven because the play speed is still recovering. Even
    // from the floor of 0.86 the half cosine averages 0.93, which gives 0.93 * 7.5 + 0.1, or about
    // 7.08 s.
    EXPECT_GT(car->fTrailSec, heldSec + 7.0f);
    EXPECT_GT(car->SlitCar.fOdo, player.fOdo + 10000.0f);
}

// A collision result is written by hand to check the reaction against exact numbers. The play
// speed follows the ratio of the speeds after and before the hit: losing 5 % gives 0.95, losing 25
// % gives 0.75 and is raised to the floor of 0.86, and gaining 30 % is held at 1.
TEST_F(TargetReplay, RearEndReactionFollowsTheCollisionResult) {
    struct Case {
        float dvAlong;  // velocity change along the road, share of the forward speed
        float rate;     // play-speed rate after the hit
    };
    for (Case const c : {Case{-0.05f, 0.95f}, Case{-0.25f, 0.86f}, Case{0.3f, 1.0f}}) {
        std::unique_ptr<CTarget> car = Make();
        car->SetFirst();
        for (int k = 0; k < Steps(14.0f); ++k) Step(*car);
        float const before = car->fTrailSec;
        StepToHit(*car);
        // The tangent's height part is dropped so that the push and the velocity change stay
        // horizontal on a climbing road.
        geo::CVector3 const t(car->SlitCar.vTangent.x, 0.0f, car->SlitCar.vTangent.z);
        vx::SHitPushBack& h = car->Collision.hpCar;
        float const n = car->Vel.Dot(t);
        // The velocity changes are shares of this speed, so the car must really be moving; after
        // 14 s it is well past the count-down.
        ASSERT_GT(n, 10000.0f);
        // All fields that the reaction is tested on are overwritten after the collision driver has
        // run and before HitReaction reads them. Partner 0 is the player's car.
        h.bHit = 1;
        h.nPartnerId = 0;
        h.vPushBack = t * -300.0f;
        h.vImpulse = t * (c.dvAlong * n);
        geo::CVector3 const pos = car->Pos;
        geo::CVector3 const vel = car->Vel;
        car->HitReaction();

        // Pushed back by the push and its backward part once more; the trail time goes back to
        // where the trail had the point it was pushed to.
        ExpectNear(car->Pos, pos - t * 600.0f, 1.0f, "pushed back");
        // Even the case that gains speed puts the trail time back, because the backward push
        // decides this and not the sign of the velocity change.
        EXPECT_LT(car->fTrailSec, before) << c.dvAlong;
        EXPECT_NEAR(car->SlitTrail.fOdo, car->GetSample_Dual(car->fTrailSec, 1.0f).Odo, 1.0f) << c.dvAlong;
        // HitReaction moves the trail's point but leaves SlitCar at the odometer from before the
        // push, so the two differ by the whole 600 mm: 300 of push and its 300 mm backward part
        // again.
        EXPECT_NEAR(car->SlitTrail.fOdo, car->SlitCar.fOdo - 600.0f, 30.0f) << c.dvAlong;
        EXPECT_NEAR(car->PlaySpeed.fRate, c.rate, 1e-5f) << c.dvAlong;
        EXPECT_EQ(car->Press.vPos.Length(), 0.0f) << "a rear-end moves the trail, not the press";
        // The impulse is added to the velocity as it is, in mm/s, with no division by a mass.
        ExpectNear(car->Vel - vel, h.vImpulse, 1e-2f, "velocity change");
        StepFromHit(*car);
    }
}

// A push across the road goes into the press offset and leaves trail time and play speed alone,
// unlike a rear-end, which moves the trail time and leaves the press at zero.
TEST_F(TargetReplay, SideImpactDisplacesTheCarAndThePressSpringBringsItBack) {
    std::unique_ptr<CTarget> car = Make();
    car->SetFirst();
    for (int k = 0; k < Steps(14.0f); ++k) Step(*car);
    geo::CVector3 const lateral = car->RoadMat.Row(0);
    float pulses[2] = {};
    // A contact in two consecutive steps with opponent 3, pushing the car 300 mm across.
    for (int k = 0; k < 2; ++k) {
        // Both steps report a contact with the same partner, but only the first one pushes. The
        // second shows that a lasting contact does not give the body a new pulse.
        StepToHit(*car);
        vx::SHitPushBack& h = car->Collision.hpCar;
        h.bHit = 1;
        h.nPartnerId = 3;
        h.vPushBack = k == 0 ? lateral * 300.0f : geo::CVector3();
        h.vImpulse = lateral * 500.0f;
        geo::CVector3 const pos = car->Pos;
        float const rollVel = car->Wrap.roll.euler.fVel;
        float const pitchVel = car->Wrap.pitch.euler.fVel;
        car->HitReaction();
        // The pulse is taken as the change across HitReaction alone, so the roll spring's own
        // motion in the rest of the step does not enter. For 500 mm/s it is -0.0007 * 500 = -0.35.
        pulses[k] = car->Wrap.roll.euler.fVel - rollVel;
        EXPECT_EQ(car->Wrap.pitch.euler.fVel, pitchVel) << "no change along the road";
        ExpectNear(car->Pos, pos + h.vPushBack, 1e-2f, "pushed aside");
        StepFromHit(*car);
    }
    EXPECT_NEAR(pulses[0], -0.0007f * 500.0f, 1e-3f);
    EXPECT_EQ(pulses[1], 0.0f) << "one body pulse, on the first step of the contact";
    EXPECT_NEAR(car->Press.vPos.Length(), 300.0f, 30.0f);
    float const trailSec = car->fTrailSec;
    EXPECT_FLOAT_EQ(car->PlaySpeed.fRate, 1.0f);
    EXPECT_NEAR(trailSec, 14.0f + 2.0f / STEPS_PER_SECOND, 1e-3f) << "the trail time goes on";
    // PostDrive has already moved the trail time on, so the sample that belongs to the car's
    // present position lies one step earlier.
    float const offset = car->SlitCar.fPX - car->GetSample_Dual(trailSec - 1.0f / STEPS_PER_SECOND, 1.0f).fPX;
    EXPECT_GT(std::fabs(offset), 250.0f);

    // The press spring (3.5 per s^2 at gravity 9800) brings the car back onto its trail.
    for (int k = 0; k < Steps(5.0f); ++k) Step(*car);
    EXPECT_LT(car->Press.vPos.Length(), 20.0f);
    vx::SSampleInfo091028 const s = car->GetSample_Dual(car->fTrailSec - 1.0f / STEPS_PER_SECOND, 1.0f);
    EXPECT_NEAR(car->SlitCar.fPX, s.fPX, 20.0f);
}

TEST_F(TargetReplay, WallPushesTheCarBackOntoTheRoadAndOutOfThePressOffset) {
    std::unique_ptr<CTarget> car = Make();
    car->SetFirst();
    for (int k = 0; k < Steps(14.0f); ++k) Step(*car);
    // An earlier push has left the car half a metre over the right road edge.
    geo::CVector3 const right(car->SlitCar.vLateral.x, 0.0f, car->SlitCar.vLateral.z);
    // Distance from the car to the right edge plus half a metre, so the car ends up beyond the
    // edge wherever it is driving at this moment.
    float const over = car->SlitCar.fPXRight - car->SlitCar.fPX + 500.0f;
    // The two-component vector takes z first and x second. The offset shifts the car in the next
    // pre-drive, which is how it comes to be over the edge when the wall is tested.
    car->Press.vPos = geo::CVector2(right.z * over, right.x * over);
    StepToHit(*car);
    car->HitReaction();
    // Saved after HitReaction, so the differences checked below come from WallReaction alone.
    geo::CVector2 const press = car->Press.vPos;
    geo::CVector3 const pos = car->Pos;
    car->WallReaction();
    ASSERT_EQ(car->Collision.hpWall.bHit, 1);
    geo::CVector3 const w = car->Collision.hpWall.vPushBack;
    // The push points against the right-hand direction, back onto the road, and covers more than
    // 400 mm of the 500 mm overshoot.
    EXPECT_LT(w.Dot(right), -400.0f);
    ExpectNear(car->Pos, pos + w, 1e-2f, "pushed by the wall");
    // The press offset must take the same push as the position. Otherwise the next step would add
    // the old offset to the trail's point and put the car beyond the edge again.
    EXPECT_NEAR(car->Press.vPos.x, press.x + w.x, 1e-2f);
    EXPECT_NEAR(car->Press.vPos.z, press.z + w.z, 1e-2f);
    StepFromHit(*car);
    EXPECT_LT(car->SlitCar.fPX, car->SlitCar.fPXRight);
}

TEST_F(TargetReplay, SideOffsetMovesTheCarAcrossAndTurnsItsHeading) {
    std::unique_ptr<CTarget> car = Make();
    car->SetFirst();
    for (int k = 0; k < Steps(14.0f); ++k) Step(*car);
    EXPECT_EQ(car->SideOfs.fPos, 0.0f) << "nothing in the race moves it";

    // Position and velocity are set separately because they act on different things: the position
    // shifts the car by 500 mm across, and the velocity turns its heading.
    car->SideOfs.fPos = 500.0f;
    car->SideOfs.fVel = 1000.0f;
    float const trailSec = car->fTrailSec;
    Step(*car);
    vx::SSampleInfo091028 const s = car->GetSample_Dual(trailSec, 1.0f);
    EXPECT_NEAR(car->SlitCar.fPX, s.fPX + 500.0f, 5.0f);
    float const speed = car->Vel.Length();
    geo::CEuler heading;
    heading.Set(car->Mat, geo::CEuler::ZXY);
    // The heading turns by the angle between the sideways and the forward speed. The factor is
    // 32768 / pi, from radians to units of 65536 per turn: at 50000 mm/s the angle is about 0.02
    // rad, or 208 units.
    int const expected = static_cast<int>(std::atan(1000.0f / speed) * 10430.378f);
    // The cast to 16 bits wraps the difference, so headings on either side of the half turn still
    // compare as close. The absolute value leaves the direction of the turn unchecked; 30 units
    // are about 0.16 degrees.
    EXPECT_NEAR(std::abs(static_cast<int16_t>(heading.a[1].Units() - s.rot.a[1].Units())), expected, 30);
}

TEST_F(TargetReplay, SideOffsetSteeringFollowsTheSteerAboveWalkingPaceAndStaysWithin3m) {
    std::unique_ptr<CTarget> car = Make();
    car->SetFirst();
    // Standing on the grid (below 5 km/h) the steer does not act.
    for (int k = 0; k < 30; ++k) car->DriveSideOfs(1.0f);
    EXPECT_EQ(car->SideOfs.fPos, 0.0f);
    EXPECT_EQ(car->SideOfs.fVel, 0.0f);

    for (int k = 0; k < Steps(14.0f); ++k) Step(*car);
    float highest = 0.0f;
    // DriveSideOfs is called without the rest of the step, so the car keeps the speed it had after
    // 14 s and only the offset changes.
    for (int k = 0; k < Steps(3.0f); ++k) {
        car->DriveSideOfs(1.0f);
        highest = std::max(highest, car->SideOfs.fPos);
        ASSERT_LE(car->SideOfs.fVel, 4300.0f) << k;
    }
    EXPECT_GT(car->SideOfs.fVel, 0.0f);
    EXPECT_GT(highest, 2500.0f);
    // The limit may be overrun by the travel of a single step: at the highest speed of 4300 mm/s
    // this is about 72 mm, so the bound is near 3072 mm.
    EXPECT_LT(highest, 3000.0f + 4300.0f / STEPS_PER_SECOND);
    // Let go, the offset beyond 2.5 m is pushed back.
    for (int k = 0; k < Steps(2.0f); ++k) car->DriveSideOfs(0.0f);
    EXPECT_LT(car->SideOfs.fPos, 2600.0f);
    EXPECT_LT(car->SideOfs.fVel, 0.0f);
}

// Without a band the car must ignore the leader's distance and keep trail and race time equal.
// With one it must run its trail faster until it is at least 0.3 s ahead of the race time.
TEST_F(TargetReplay, RubberBandRateDrivesTheTrailTime) {
    struct Case {
        vx::SBandData band;
        bool catchesUp;
    };
    for (Case const c : {Case{vx::CBandSetting::GetNone(), false}, Case{vx::CBandSetting::GetBattleUniversal(2), true}}) {
        std::unique_ptr<CTarget> car = Make(c.band);
        car->SetFirst();
        vx::CBand leader;
        vx::SBandData const leaderBand = vx::CBandSetting::GetNone();
        leader.Init(leaderBand, 0);
        vx::CBandDriver driver;
        driver.Init(car->SlitCar.fOdo, car->SlitCar.fOdo + 5000000.0f, 8);
        driver.Regist(leader);
        driver.Regist(car->Band);
        int const countDown = Steps(RACE_START_OFS);
        int const steps = countDown + Steps(10.0f);
        for (int k = 0; k < steps; ++k) {
            Step(*car);
            // The leader is moved on with the car after each step, so the gap stays at 150 m
            // however fast the car catches up. The band driver runs after this and after PrepBand,
            // so the rate it works out acts from the next step on.
            leader.fOdometer = car->SlitCar.fOdo + 150000.0f;  // 150 m ahead
            if (k >= countDown) driver.Drive();
        }
        float const raceSec = static_cast<float>(steps) / STEPS_PER_SECOND;
        if (c.catchesUp) {
            EXPECT_GT(car->Band.fRate, 1.05f);
            EXPECT_GT(car->fTrailSec, raceSec + 0.3f);
        } else {
            EXPECT_FLOAT_EQ(car->Band.fRate, 1.0f);
            EXPECT_NEAR(car->fTrailSec, raceSec, 2e-3f);
        }
        // PrepBand closes the step, so the band's odometer is the one of the step just finished
        // and not one step old.
        EXPECT_FLOAT_EQ(car->Band.fOdometer, car->SlitCar.fOdo);
    }
}

TEST_F(TargetReplay, EndedTrailFreezesTheCarAndItsRecords) {
    std::unique_ptr<CTarget> car = Make();
    car->SetFirst();
    float const lastSec = static_cast<float>(car->Sampler.nSampleNum - 1) * car->Sampler.fSampleSec;
    int k = 0;
    // The step count is checked on each pass, so a car that never ends fails the test instead of
    // looping forever.
    while (!car->IsEnded()) {
        ASSERT_LT(k++, Steps(lastSec) + 10);
        Step(*car);
    }
    SInfoCarDisp disp;
    car->GetInfoCarDisp(&disp);
    SInfoCarHit hit;
    car->GetInfoCarHit(&hit);
    vx::SLxPacketRival packet;
    car->GetLxPacket(&packet);
    uint16_t const flags = car->CurInfo.nFlag;
    float const trailSec = car->fTrailSec;
    // Stepping on after the end must be allowed and change nothing. The records are compared byte
    // for byte with those taken just after the end.
    for (int i = 0; i < 30; ++i) Step(*car);
    SInfoCarDisp dispAfter;
    car->GetInfoCarDisp(&dispAfter);
    SInfoCarHit hitAfter;
    car->GetInfoCarHit(&hitAfter);
    EXPECT_EQ(std::memcmp(&disp, &dispAfter, sizeof disp), 0);
    EXPECT_EQ(std::memcmp(&hit, &hitAfter, sizeof hit), 0);
    EXPECT_EQ(car->CurInfo.nFlag, flags);
    EXPECT_EQ(car->fTrailSec, trailSec);
    EXPECT_EQ(lastPacket.fOdo, packet.fOdo);
    // An ended car keeps its full outline in the hit record, so other cars can still run into it.
    EXPECT_EQ(hit.nOutline, set.hitBox.nVrt) << "still an obstacle";
}

TEST_F(TargetReplay, UnusableTrailsAreRefused) {
    std::string const empty = dir->file("empty.bin");
    std::ofstream(empty, std::ios::binary).close();
    std::ifstream whole(path, std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    std::string const cut = dir->file("cut.bin");
    // Half of the bytes are kept, so the file begins like a good trail and breaks off too early.
    // This differs from the empty and the missing file, which give the loader nothing to read.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    vx::STargetSettingSet const s = Setting(vx::CBandSetting::GetNone());
    for (std::string const& bad : {empty, cut, dir->file("missing.bin")}) {
        CTarget car;
        EXPECT_FALSE(car.Init(2, s, bad.c_str(), 0.0f, 0.0f, RACE_START_OFS, false)) << bad;
        // A car that was refused reports itself as ended, so a caller can tell from the car alone
        // that it is not driving.
        EXPECT_TRUE(car.IsEnded()) << bad;
    }
}

TEST_F(TargetReplay, DisplayRecordShowsTheBodyTurnedHalfAroundInDisplayUnitsWithTheTrailsBrakeLamp) {
    std::unique_ptr<CTarget> car = Make();
    car->SetFirst();
    for (int k = 0; k < Steps(12.0f); ++k) Step(*car);
    struct Case {
        uint16_t flags;
        uint8_t brake;
    };
    // The lamp follows the top bit only: 0x7fff sets all the others and leaves it dark, 0x8000
    // sets just this one and lights it.
    for (Case const c : {Case{0x0000, 0}, Case{0x8000, 1}, Case{0x7fff, 0}, Case{0xffff, 1}}) {
        car->CurInfo.nFlag = c.flags;
        SInfoCarDisp d;
        car->GetInfoCarDisp(&d);
        EXPECT_EQ(d.bBrakeLamp, c.brake) << c.flags;
        EXPECT_EQ(d.bLamp2, 0);
        EXPECT_EQ(d.bHeadLight, 1);
        EXPECT_EQ(d.bVisible, 1);
    }
    SInfoCarDisp d;
    car->GetInfoCarDisp(&d);
    ExpectNear(Row(d.mBody, 3), car->BodyPos * 0.01f, 1e-3f, "body position");
    // Negating the lateral and forward axes while keeping the up axis is a half turn about the
    // vertical, so the matrix stays a proper rotation. Negating one axis alone would mirror the
    // body.
    ExpectNear(Row(d.mBody, 0), car->BodyMat.Row(0) * -1.0f, 1e-4f, "body lateral axis");
    ExpectNear(Row(d.mBody, 1), car->BodyMat.Row(1), 1e-4f, "body up axis");
    ExpectNear(Row(d.mBody, 2), car->BodyMat.Row(2) * -1.0f, 1e-4f, "body forward axis");
    for (int i = 0; i < 4; ++i) {
        ExpectNear(Row(d.mWheel[i], 3), car->Basic.vHub[i] * 0.01f, 1e-3f, "wheel hub");
        ExpectNear(Row(d.mWheelDraw[i], 3), car->Basic.vDisp[i] * 0.01f, 1e-4f, "wheel drawing place");
        // Converts the 16-bit angle to radians: 16384 units, a quarter turn, become pi / 2.
        EXPECT_NEAR(d.fWheelSpin[i], car->Basic.aSpin[i].Units() * 3.14159265f / 32768.0f, 1e-5f) << i;
        // The spin turns the wheel about its axle: the axle stays, the other axes turn.
        ExpectNear(Row(d.mWheel[i], 0), car->Basic.mWheel[i].Row(0), 1e-4f, "wheel axle");
    }
    // The wheels roll with the distance driven.
    EXPECT_NE(car->Basic.aSpin[0].Units(), 0);
}

TEST_F(TargetReplay, EffectRecordTakesTheTrailsFlagsOnTheRearTiresAndClearsTheRest) {
    std::unique_ptr<CTarget> car = Make();
    car->SetFirst();
    for (int k = 0; k < Steps(12.0f); ++k) Step(*car);
    vx::SEffectFlags flags;
    // Packs three levels of three bits each and two single bits: black marks 3, fire marks 5,
    // smoke 2, then after-fire in bit 12 and nitro in bit 14. The three levels differ so that a
    // mix-up between the fields would show.
    flags.nWord = 3u | (5u << 3) | (2u << 6) | (1u << 12) | (1u << 14);
    car->CurInfo.nFlag = flags.nWord;
    // A record holding values from elsewhere: whatever the car does not set is cleared.
    SInfoCarEffect e;
    e.bFlag = 1;
    e.fVapor = e.fSparkWall = e.fSparkCar = e.fRearSpeed[0] = e.fRearSpeed2[1] = e.fSpare0[0] = 9.0f;
    car->GetInfoCarEffect(&e);

    // A three-bit level runs from 0 to 7, so dividing by 7 spreads it over 0 to 1.
    float const black = 3.0f / 7.0f;
    float const fire = 5.0f / 7.0f;
    float const smoke = 2.0f / 7.0f;
    // Black marks, fire marks and smoke in blocks of four tires after the flag byte.
    float const levels[12] = {e.TyreMarkLevel(0),   e.TyreMarkLevel(1),   e.TyreMarkLevel(2),   e.TyreMarkLevel(3),
                              e.NitroFireLevel(0),  e.NitroFireLevel(1),  e.NitroFireLevel(2),  e.NitroFireLevel(3),
                              e.TyreSmokeLevel(0),  e.TyreSmokeLevel(1),  e.TyreSmokeLevel(2),  e.TyreSmokeLevel(3)};
    // The order is four tires per block, and only tires 2 and 3, the rear pair, take the trail's
    // level; the front pair stays at 0.
    float const expected[12] = {0, 0, black, black, 0, 0, fire, fire, 0, 0, smoke, smoke};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(levels[i], expected[i]) << i;
    EXPECT_EQ(e.bAfterFire, 1);
    EXPECT_EQ(e.bAid, 0);
    EXPECT_EQ(e.bNitro, 1);
    EXPECT_EQ(e.bFlag, 0);
    EXPECT_EQ(e.fVapor, 0.0f);
    EXPECT_EQ(e.fSparkWall, 0.0f);
    EXPECT_EQ(e.fSparkCar, 0.0f);
    EXPECT_EQ(e.fRearSpeed[0], 0.0f);
    EXPECT_EQ(e.fRearSpeed2[1], 0.0f);
    EXPECT_EQ(e.fStartAid, car->Start.fFreeRev);
    ExpectNear(Vec(e.vVelocity), car->Vel, 1e-3f, "velocity in mm/s");
    // The record swaps the two wheels of each axle, so the car's wheel 0 goes to slot 1 and wheel
    // 1 to slot 0, and likewise at the rear.
    int const slot[4] = {1, 0, 3, 2};
    for (int i = 0; i < 4; ++i) {
        geo::CVector3 c = car->Basic.vContact[i];
        // The bump is added at 1.4 times its size before scaling: a bump of 10 mm raises the
        // contact by 14 mm, or 0.14 in display units.
        c.y += 1.4f * car->Bump.fBump[i];
        ExpectNear(Vec(e.vContact[slot[i]]), c * 0.01f, 1e-3f, "wheel contact");
    }
}

TEST_F(TargetReplay, BurnOutOnTheGridShowsInTheEffectAndLinkRecords) {
    for (bool const burnOut : {false, true}) {
        set = Setting(vx::CBandSetting::GetNone());
        // The car is built here and not by Make, which passes false for the burn-out flag.
        CTarget car;
        vx::CSampler trail;
        trail.SetFileName(path.c_str());
        ASSERT_TRUE(trail.Load());
        ASSERT_TRUE(car.Init(4, set, path.c_str(), trail.pSampleAry[0].Odo, trail.pSampleAry[0].fPX,
                             RACE_START_OFS, burnOut));
        car.SetFirst();
        float highest = 0.0f;
        for (int k = 0; k < Steps(RACE_START_OFS); ++k) {
            Step(car);
            SInfoCarEffect e;
            car.GetInfoCarEffect(&e);
            vx::SLxPacketRival p;
            car.GetLxPacket(&p);
            // The link carries the burn-out level packed into a word. Packing the effect record's
            // value the same way lets the two be compared exactly, without allowing for the
            // precision lost in packing.
            vx::SEffectFlags2 level;
            level.SetBurnOut(e.fStartAid);
            ASSERT_EQ(p.Flags2.nWord, level.nWord) << k;
            highest = std::max(highest, e.fStartAid);
        }
        if (burnOut) {
            EXPECT_GT(highest, 0.3f);
        } else {
            EXPECT_EQ(highest, 0.0f);
        }
    }
}

TEST_F(TargetReplay, HitRecordIsTheOutlineAndTheMotionInTheCarsFrame) {
    std::unique_ptr<CTarget> car = Make();
    car->SetFirst();
    for (int k = 0; k < Steps(12.0f); ++k) Step(*car);
    SInfoCarHit h;
    car->GetInfoCarHit(&h);
    ASSERT_EQ(h.nOutline, set.hitBox.nVrt);
    // The outline is flattened to height 0 and scaled to hundredths, so only the horizontal shape
    // of the car is passed on.
    for (int i = 0; i < h.nOutline; ++i) {
        ExpectNear(Vec(h.vOutline[i]),
                   geo::CVector3(car->Collision.aVrt[i].x, 0.0f, car->Collision.aVrt[i].z) * 0.01f, 1e-3f,
                   "outline point");
    }
    // Driving straight on: the motion points along the car's own forward axis, 0.01 of the mm/s
    // as for every car.
    float const speed = car->Vel.Length();
    ASSERT_GT(speed, 10000.0f);
    geo::CVector3 const motion = Vec(h.vMotion);
    EXPECT_NEAR(motion.Length(), speed * 0.01f, 1e-2f);
    EXPECT_GT(std::fabs(motion.z), 0.95f * speed * 0.01f);
    // The signed check: the motion's z is the velocity along the car's own third axis. The check
    // above uses the absolute value, so it holds whichever way that axis points.
    EXPECT_NEAR(motion.z, car->Vel.Dot(car->Mat.Row(2)) * 0.01f, 1e-2f);
}

TEST_F(TargetReplay, LinkRecordCarriesThePreviousPoseWithThisStepsCourseState) {
    std::unique_ptr<CTarget> car = Make();
    car->SetFirst();
    for (int k = 0; k < Steps(12.0f); ++k) Step(*car);
    // Pose, greatest odometer, wheel spins and strokes are saved before the step because the
    // record is filled before PostDrive renews them.
    geo::CVector3 const poseBefore = car->BodyPos;
    geo::CMatrix const matBefore = car->BodyMat;
    float const maxBefore = car->fMaxOdo;
    int16_t const spinFront = car->Basic.aSpin[0].Units();
    int16_t const spinRear = car->Basic.aSpin[2].Units();
    float strokes[4];
    for (int i = 0; i < 4; ++i) strokes[i] = car->Basic.fHeight[i];
    Step(*car);
    vx::SLxPacketRival const& p = lastPacket;
    ExpectNear(p.vPos, poseBefore, 1e-3f, "body position of the previous step");
    geo::CEuler euler;
    euler.Set(matBefore, geo::CEuler::ZXY);
    EXPECT_EQ(p.Euler.order, geo::CEuler::ZXY);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.Euler.a[i].Units(), euler.a[i].Units()) << i;
    EXPECT_EQ(p.aSteer.Units(), 0);
    // The greatest odometer in the record is the one from before the step, while the odometer
    // below is already this step's. A receiver may therefore see fOdo slightly above fOdoMax.
    EXPECT_FLOAT_EQ(p.fOdoMax, maxBefore);
    EXPECT_NEAR(p.fOdo, car->SlitCar.fOdo, 1.0f);
    EXPECT_NEAR(p.fLat, car->SlitCar.fPX, 1.0f);
    float const recorded = car->SamplerDual.GetdOdo(car->fTrailSec);
    EXPECT_NEAR(p.fOdoSpeed, recorded, 0.05f * recorded);
    ExpectNear(p.vVel, car->Vel, 1e-3f, "velocity");
    ExpectNear(p.vAcc, geo::CVector3(), 0.0f, "no acceleration");
    EXPECT_EQ(p.Flags.nWord, car->CurInfo.nFlag);
    EXPECT_GT(p.fSePitch, 0.0f);
    EXPECT_EQ(p.nAreaId, static_cast<int32_t>(car->SlitCar.GetArea()->eId));
    EXPECT_NEAR(p.fHeight, car->CurInfo.H, 60.0f);
    // Wheel 0 is a front wheel, wheel 2 a rear one; spins and strokes are the previous step's.
    EXPECT_EQ(p.aSpinF.Units(), spinFront);
    EXPECT_EQ(p.aSpinR.Units(), spinRear);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.fStrokeAry[i], strokes[i]) << i;
    // Makes the two spin checks above meaningful: had the wheels stood still, the old and the new
    // value could not be told apart.
    EXPECT_NE(spinFront, car->Basic.aSpin[0].Units()) << "the wheels roll on in the post-drive";
}

TEST_F(TargetReplay, SampleAndPotentialOfTheCarsPresentState) {
    std::unique_ptr<CTarget> car = Make();
    car->SetFirst();
    for (int k = 0; k < Steps(12.0f); ++k) Step(*car);
    vx::SSampleInfo091028 const s = car->GetSampleInfo();
    EXPECT_FLOAT_EQ(s.Odo, car->SlitCar.fOdo);
    EXPECT_FLOAT_EQ(s.fPX, car->SlitCar.fPX);
    EXPECT_NEAR(s.H, car->CurInfo.H, 1.0f);
    EXPECT_FLOAT_EQ(s.Speed, car->Vel.Length());
    // The fields from here on do not come from the trail's sample: the car reports the plain rate,
    // no hit partner, no wall contact and no flags.
    EXPECT_FLOAT_EQ(s.Boost, 1.0f);
    EXPECT_EQ(s.Id, vx::SSampleInfo091028::NO_HIT_ID);
    EXPECT_EQ(s.Wall, 0.0f);
    EXPECT_EQ(s.nFlag, 0);
    EXPECT_EQ(s.nAreaId, static_cast<int32_t>(car->SlitCar.GetArea()->eId));

    vx::SPotentialInfo const p = car->GetPotentialInfo();
    EXPECT_EQ(p.nVehicleId, 1);
    EXPECT_EQ(p.nCarId, set.nReserved) << "a target car passes its collision box word";
    EXPECT_FLOAT_EQ(p.fOdo, car->SlitCar.fOdo);
    // The rates of change are read from the trail at the present trail time, not worked out from
    // the car's own velocity.
    EXPECT_FLOAT_EQ(p.fdOdo, car->SamplerDual.GetdOdo(car->fTrailSec));
    EXPECT_FLOAT_EQ(p.fdPX, car->SamplerDual.GetdPX(car->fTrailSec));
    EXPECT_GT(p.fdOdo, 10000.0f);
}

TEST_F(TargetReplay, CameraLooksFromBehindAndAboveTheCar) {
    std::unique_ptr<CTarget> car = Make();
    car->SetFirst();
    for (int k = 0; k < Steps(12.0f); ++k) Step(*car);
    SInfoCarCamera cam;
    car->GetInfoCarCamera(&cam, 3);
    EXPECT_FLOAT_EQ(cam.fFov, 1.2740903f);
    EXPECT_FLOAT_EQ(cam.fDistance, 5.0f);
    float const above = set.body.fHubHeight + 1800.0f;
    // The eye is placed in the car's own frame, 5 m along its third axis and 1.8 m above hub
    // height, and then scaled to display units like the view matrix expects.
    geo::CVector3 const eye = (car->Pos + car->Mat.GetMul(geo::CVector3(0.0f, above, 5000.0f))) * 0.01f;
    // Mapping the eye to the origin fixes the camera's place but not its direction. The second
    // point settles that: the car appears 50 units down the negative z axis and lower by the eye's
    // height, so the view is level with the car's frame and not tilted towards it.
    ExpectNear(Apply(cam.mView, eye), geo::CVector3(), 1e-2f, "eye at the origin");
    ExpectNear(Apply(cam.mView, car->Pos * 0.01f), geo::CVector3(0.0f, -above * 0.01f, -50.0f), 1e-2f,
               "car ahead and below");
}

TEST(PlaySpeedController, HitPulseDipsTheRateAndAHalfCosineBringsItBack) {
    vx::CElapse::SetFrameRate(60.0f);
    struct Case {
        float speed;    // mm/s along the road before the hit
        float change;   // mm/s along the road from the hit
        float rate;     // right after the pulse
    };
    for (Case const c : {Case{20000.0f, -5000.0f, 0.86f}, Case{20000.0f, -1000.0f, 0.95f},
                         Case{20000.0f, 20000.0f, 1.0f}}) {
        vx::CPlaySpeedController ps;
        ps.Init();
        // The pulse takes the ratio of the speeds after and before the hit: 15000 / 20000 = 0.75
        // is raised to 0.86, 0.95 passes unchanged, and 2 is held at 1.
        ps.InputHitPulse((c.speed + c.change) / c.speed);
        EXPECT_FLOAT_EQ(ps.fRate, c.rate) << c.change;
        EXPECT_FLOAT_EQ(ps.fHitRate, c.rate) << c.change;
        EXPECT_EQ(ps.fElapsed, 0.0f);
        float previous = 0.0f;
        for (int k = 0; k <= Steps(7.5f); ++k) {
            // Drive works out the rate for the present elapsed time and then advances it, so the
            // first call still gives the rate right after the pulse. Half-way, at 3.75 s, a dip to
            // 0.86 has come back to 0.93.
            ps.Drive();
            float const t = static_cast<float>(k) / 60.0f;
            float const expected = c.rate + (1.0f - c.rate) * (1.0f - std::cos(3.14159265f * t / 7.5f)) * 0.5f;
            ASSERT_NEAR(ps.fRate, expected, 2e-3f) << k;
            ASSERT_GE(ps.fRate, previous);
            previous = ps.fRate;
        }
        ps.Drive();
        EXPECT_FLOAT_EQ(ps.fRate, 1.0f);
    }

    // A second pulse multiplies by the current rate and stops at the floor.
    vx::CPlaySpeedController ps;
    ps.Init();
    ps.InputHitPulse(0.95f);
    ps.InputHitPulse(0.95f);
    EXPECT_FLOAT_EQ(ps.fRate, 0.9025f);
    // The third pulse would give 0.9025 * 0.95 = 0.857, just under the floor, so the rate stops at
    // 0.86.
    ps.InputHitPulse(0.95f);
    EXPECT_FLOAT_EQ(ps.fRate, 0.86f);
}

TEST(PlaySpeedController, InitResetAndConfigKeepTheirRanges) {
    vx::CPlaySpeedController ps;
    // Every field starts from a value that Init never leaves behind, so a field it forgot to set
    // would show.
    ps.fMinRate = ps.fPeriod = ps.fHitRate = ps.fRate = ps.fElapsed = -1.0f;
    ps.Init();
    EXPECT_FLOAT_EQ(ps.fMinRate, 0.86f);
    EXPECT_FLOAT_EQ(ps.fPeriod, 7.5f);
    EXPECT_FLOAT_EQ(ps.fHitRate, 1.0f);
    EXPECT_FLOAT_EQ(ps.fRate, 1.0f);
    // The elapsed time starts at the full period, which stands for a finished recovery: the rate
    // stays at 1 until a pulse sets the time back to 0.
    EXPECT_FLOAT_EQ(ps.fElapsed, 7.5f);

    struct Case {
        float minRate, period;
        float wantMin, wantPeriod;
    };
    // The minimum rate is held between 0.05 and 1 and the period to at least 0.01 s, so a zero or
    // negative period can't reach the division by it.
    for (Case const c : {Case{2.0f, 0.0f, 1.0f, 0.01f}, Case{0.01f, 3.0f, 0.05f, 3.0f}, Case{0.5f, -4.0f, 0.5f, 0.01f},
                         Case{1.0f, 9.0f, 1.0f, 9.0f}}) {
        ps.Config(c.minRate, c.period);
        EXPECT_FLOAT_EQ(ps.fMinRate, c.wantMin) << c.minRate;
        EXPECT_FLOAT_EQ(ps.fPeriod, c.wantPeriod) << c.period;
    }
    // The configured minimum does not move the pulse's floor.
    ps.Config(0.5f, 7.5f);
    ps.Reset();
    // With the minimum set to 0.5, a pulse of 0.5 would pass if the floor followed it; the result
    // of 0.86 shows that the floor is a fixed one.
    ps.InputHitPulse(0.5f);
    EXPECT_FLOAT_EQ(ps.fRate, 0.86f);
    ps.Reset();
    EXPECT_FLOAT_EQ(ps.fRate, 1.0f);
    EXPECT_FLOAT_EQ(ps.fHitRate, 1.0f);
    EXPECT_FLOAT_EQ(ps.fElapsed, 7.5f);
}

}  // namespace
