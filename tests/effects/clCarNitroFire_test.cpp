/*
 * Checks how burning wheels lay a trail of flames and how one flame lives. Update compares each
 * wheel's contact point with its last emit point and adds flames to the effect manager's pool at
 * fixed steps between them. The first Frame of a test puts the trail points on the wheels, so
 * flames need a second one. The flame life test skips the emitter and runs the two static update
 * functions in a pool of its own.
 */
#include "effects/clCarNitroFire.h"

#include "common/Rand.h"
#include "effects/clCarEffectData.h"
#include "effects/clEffectManager.h"
#include "effects/clNitroFireManager.h"
#include "effects/clShadowManager.h"
#include "game/clCarConstructParam.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int REAR_LEFT = 2;

class CarNitroFire : public ::testing::Test {
protected:
    void SetUp() override {
        // Update leaves random gaps between flames, so the seed is fixed. Another seed, or extra
        // random draws before the frame under test, can trip the asserts on GetSkipFrames.
        Rand::SetSeed(114);
        new clEffectManager(static_cast<enGameCourseId>(1));
    }
    void TearDown() override {
        m_fire.reset();
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
    }
    void Build(bool own) {
        clCarEffectData const data{clCarConstructParam()};
        m_fire = std::make_unique<clCarNitroFire>(data, own);
    }
    // Every wheel at x along the road at speed (mm/s, along x); wheel `wheel` burns.
    void Frame(float x, float speed, int wheel = REAR_LEFT) {
        SInfoCarEffect& e = m_param.effectInfo;
        for (int w = 0; w < 4; ++w) {
            e.vContact[w][0] = x;
            // Each wheel gets its own fixed Z, so the distance travelled between frames is purely
            // along X.
            e.vContact[w][2] = -20.0f + static_cast<float>(w);
            e.SetNitroFireLevel(w, w == wheel ? 1.0f : 0.0f);
        }
        // Speed is set apart from the move in X, so a test can pair any step length with any
        // speed.
        e.vVelocity[0] = speed;
        m_fire->Update(m_param);
    }
    static clNitroFireManager& Fire() { return clEffectManager::getInstance()->GetNitroFireManager(); }
    // Lists the flames in slot order, not by age or place; the checks on xs[0] and xs[1] rely on
    // the pool filling from slot 0.
    static std::vector<float> FlameXs() {
        std::vector<float> xs;
        for (int slot = 0; slot < clNitroFireManager::NITRO_CAPACITY; ++slot) {
            if (Fire().GetNitroParticle(slot).IsLive()) xs.push_back(Fire().GetNitroParticle(slot).position.x);
        }
        return xs;
    }

    std::unique_ptr<clCarNitroFire> m_fire;
    clCarEffect::stUpdateParam m_param;
};

TEST_F(CarNitroFire, TheDelayHalvesFrom7000To20000AndShortensFrom43000) {
    struct stCase {
        float base;
        float speed;
        float delay;
    };
    // The factor falls in a straight line from 2 at 7000 to 1 at 20000, so 13500, halfway, gives 6
    // * 1.5 = 9. From 43000 on it is 0.9: 6 becomes 5.4 and 3 becomes 2.7.
    stCase const cases[] = {{6.0f, 7000.0f, 12.0f},  {3.0f, 7000.0f, 6.0f},   {6.0f, 13500.0f, 9.0f},
                            {6.0f, 20000.0f, 6.0f},  {6.0f, 42999.0f, 6.0f},  {6.0f, 43000.0f, 5.4f},
                            {3.0f, 90000.0f, 2.7f}};
    for (stCase const& c : cases) EXPECT_NEAR(clCarNitroFire::Delay(c.base, c.speed), c.delay, 1e-5f) << c.speed;
}

// Below 7000 the trail points follow the wheels: crossing 7000 gives the flames of one frame's
// move, not of the whole way driven slowly.
TEST_F(CarNitroFire, BelowTheThresholdNothingDropsAndNoBurstFollowsAt7000) {
    Build(false);
    Frame(0.0f, 7000.0f);
    for (int frame = 1; frame <= 30; ++frame) Frame(100.0f * static_cast<float>(frame), 6999.0f);
    EXPECT_TRUE(FlameXs().empty());
    EXPECT_EQ(m_fire->GetLastEmitPoint(REAR_LEFT).x, 3000.0f);
    // A move of 4.4 holds two steps of 1.5. Had the point stayed at 0, the same frame would have
    // had 3004.4 / 1.5, or 2002 steps, to fill.
    Frame(3004.4f, 7000.0f);
    ASSERT_EQ(m_fire->GetSkipFrames(), 0) << "no gap in this frame (the seed decides)";
    EXPECT_EQ(FlameXs().size(), 2u);
}

TEST_F(CarNitroFire, AWheelDropsAFlameEvery1Point5AndKeepsTheRest) {
    Build(true);
    Frame(0.0f, 30000.0f);
    // Flames fall at 1.5 and 3.0; the next would be at 4.5, past the wheel, so the emit point
    // stops at 3.0.
    Frame(4.4f, 30000.0f);
    ASSERT_EQ(m_fire->GetSkipFrames(), 0) << "no gap in this frame (the seed decides)";
    std::vector<float> const xs = FlameXs();
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], 1.5f, 1e-5f);
    EXPECT_NEAR(xs[1], 3.0f, 1e-5f);
    EXPECT_NEAR(m_fire->GetLastEmitPoint(REAR_LEFT).x, 3.0f, 1e-5f) << "1.4 carried to the next frame";
    for (int slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(Fire().GetNitroParticle(slot).startDelay, 3.0f) << "the own car's base at 20000 and above";
    }
    EXPECT_EQ(m_fire->GetLastEmitPoint(0).x, 4.4f) << "a wheel without nitro keeps its point on the wheel";
}

// A full pool refuses the flames, and the trail point still walks to the last step.
TEST_F(CarNitroFire, AFullPoolRefusesTheFlamesAndTheTrailStillAdvances) {
    Build(false);
    clNitroFireManager::stNitroFireParticle filler;
    filler.colorSpeed = clVector4f();
    // A position no wheel visits, used to recognise the fillers afterwards.
    filler.position.x = -7.0f;
    while (Fire().AddObject(filler)) {
    }
    Frame(0.0f, 30000.0f);
    // 300 is 200 steps of 1.5, each of them refused. If the point waited for a free slot, the
    // whole stretch would be tried again in the next frame.
    Frame(300.0f, 30000.0f);
    EXPECT_NEAR(m_fire->GetLastEmitPoint(REAR_LEFT).x, 300.0f, 1e-3f);
    // Each slot still holds its filler, so a full pool does not overwrite old flames to make room.
    for (int slot = 0; slot < clNitroFireManager::NITRO_CAPACITY; ++slot) {
        EXPECT_EQ(Fire().GetNitroParticle(slot).position.x, -7.0f);
    }
}

// Sizes in units of the flame's scaleSpeed.x (s), at 60 frames a second; -1: freed.
TEST_F(CarNitroFire, AFlameWaitsBurnsAtTwiceItsSizeShrinksAndIsFreed) {
    struct stCase {
        bool own;
        float delay;
        std::vector<float> sizes;  // from age 1 on
    };
    float const p = 2.0f;
    // With a delay of 3 the own flame is at full size from age 3, shrinks at ages 12 to 14 and is
    // freed at 15. With a delay of 6 the other one is still 0 at age 6, half size at 7, full at 8,
    // shrinks from 17 to 20 and is freed at 21.
    std::vector<float> own = {0, 0};
    for (int age = 3; age <= 11; ++age) own.push_back(p);
    for (float k : {0.8f, 0.64f, 0.35f}) own.push_back(k * p);
    own.push_back(-1);
    std::vector<float> other = {0, 0, 0, 0, 0, 0, 1, 2};
    for (int age = 9; age <= 16; ++age) other.push_back(p);
    for (float k : {0.8f, 0.64f, 0.51f, 0.35f}) other.push_back(k * p);
    other.push_back(-1);
    stCase const cases[] = {{true, 3.0f, own}, {false, 6.0f, other}};
    for (stCase const& c : cases) {
        clNitroFireManager fire;
        clNitroFireManager::stNitroFireParticle flame;
        flame.scaleSpeed.x = 1.0f;
        flame.startDelay = c.delay;
        // The update function stored in the flame decides its life, so own and other flames could
        // share one pool.
        flame.update = c.own ? &clCarNitroFire::UpdatePlayerNitroFire : &clCarNitroFire::UpdateNitroFire;
        ASSERT_TRUE(fire.AddObject(flame));
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            // The update comes before the check, so entry i is the size at age i + 1.
            fire.Update();
            clNitroFireManager::stNitroFireParticle const& f = fire.GetNitroParticle(0);
            if (c.sizes[i] < 0.0f) {
                EXPECT_FALSE(f.IsLive()) << c.own << " age " << i + 1;
            } else {
                ASSERT_TRUE(f.IsLive()) << c.own << " age " << i + 1;
                EXPECT_NEAR(f.scale.x, c.sizes[i], 1e-5f) << c.own << " age " << i + 1;
                EXPECT_EQ(f.scale.y, f.scale.x);
            }
        }
    }
}

TEST_F(CarNitroFire, WithoutAnEffectManagerNothingHappens) {
    Build(true);
    teSingleton<clEffectManager>::destroyInstance();
    Frame(0.0f, 30000.0f);
    // The point still has the Y it had before any update, so without a manager the trail points
    // are not moved onto the wheels either.
    EXPECT_EQ(m_fire->GetLastEmitPoint(REAR_LEFT).y, -100000.0f);
}

}  // namespace
