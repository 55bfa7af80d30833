/*
 * Drives a car's tyre smoke emitter frame by frame and counts the puffs it leaves in the effect
 * manager's smoke layers. Build makes the manager and then the emitter; Frame fills one shared
 * parameter record and passes it to Update. A wheel's first smoking frame only sets its trail
 * point, so tests that want puffs call Frame twice and choose the distance between the calls. The
 * manager and the burn-out value are global, so TearDown clears both, and tests that loop over
 * cases call it themselves after each case.
 */
#include "effects/clCarSmoke.h"

#include "effects/clCarEffect.h"
#include "effects/clCarEffectData.h"
#include "effects/clEffectManager.h"
#include "effects/clShadowManager.h"
#include "game/clCarConstructParam.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The car at the origin and the camera there too (identity view): distance factor 1/350.
constexpr float FACTOR = 1.0f / 350.0f;
// Distance a wheel travels between two puffs: 11 / 350 + 4 = about 4.031 units.
constexpr float SPACING = FACTOR * 11.0f + 4.0f;
// The own car's puffs come after 0.4 of that distance, about 1.613 units.
constexpr float OWN_SPACING = SPACING * 0.4f;
constexpr int REAR_LEFT = 2;

class CarSmoke : public ::testing::Test {
protected:
    void SetUp() override { nsBurnOutEfectParam::g_burnout = 0.0f; }
    // The emitter goes while the manager still exists, because its end clears the follow pointers
    // in puffs the manager holds. Looping tests call this by hand and the framework calls it once
    // more, so it has to work with everything already gone.
    void TearDown() override {
        m_smoke.reset();
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
        nsBurnOutEfectParam::g_burnout = 0.0f;
    }
    // The manager is made with a bare new and later reached through getInstance; destroyInstance
    // in TearDown ends it.
    void Build(int course, bool own) {
        new clEffectManager(static_cast<enGameCourseId>(course));
        clCarEffectData const data{clCarConstructParam()};
        m_smoke = std::make_unique<clCarSmoke>(data, own);
    }
    // Every wheel at x along the road, wheel `wheel` smoking at `level`.
    void Frame(float x, int wheel, float level, uint32_t snowMask = 0) {
        // All four wheels move together, but they lie apart in z: wheel w is at -20 + w, so the
        // rear left one is at -18.
        for (int w = 0; w < 4; ++w) {
            m_param.effectInfo.vContact[w][0] = x;
            m_param.effectInfo.vContact[w][2] = -20.0f + static_cast<float>(w);
            // A wheel number of -1 matches no wheel, which leaves every level at 0.
            m_param.effectInfo.SetTyreSmokeLevel(w, w == wheel ? level : 0.0f);
            // Bit w of the mask puts wheel w on snow: 0x3 means wheels 0 and 1, 0xF all four.
            m_param.groundAttribute[w] = (snowMask >> w & 1u) != 0 ? clCarEffect::GROUND_SNOW : 0u;
        }
        m_smoke->Update(m_param);
    }
    int Live(clSmokeManager::enLayer layer) const {
        clSmokeManager const& smoke = clEffectManager::getInstance()->GetSmokeManager();
        int live = 0;
        for (int slot = 0; slot < clSmokeManager::CAPACITY[layer]; ++slot) {
            live += smoke.GetReductionSmoke(layer, slot).IsLive() ? 1 : 0;
        }
        return live;
    }

    std::unique_ptr<clCarSmoke> m_smoke;
    clCarEffect::stUpdateParam m_param;
};

TEST_F(CarSmoke, AWheelsFirstSmokingFrameOnlyMarksWhereTheTrailStarts) {
    Build(1, false);
    Frame(0.0f, REAR_LEFT, 1.0f);
    // One frame gives no travel to measure, so the contact point is stored and no puff is laid.
    EXPECT_EQ(Live(clSmokeManager::LAYER_TYRE), 0);
    EXPECT_EQ(m_smoke->GetLastEmitPoint(REAR_LEFT).x, 0.0f);
    EXPECT_EQ(m_smoke->GetLastEmitPoint(REAR_LEFT).z, -18.0f);
}

TEST_F(CarSmoke, PuffsFallOnWholeSpacingsAndTheRestCarriesOver) {
    struct stCase {
        float spacings;
        int puffs;
        float lastAt;  // in spacings
    };
    // A travel of exactly one spacing already counts. With 2.5 spacings the puffs fall at 1 and 2,
    // the trail point stops at 2, and the remaining half counts towards the next puff.
    stCase const cases[] = {{0.9f, 0, 0.0f}, {1.0f, 1, 1.0f}, {2.5f, 2, 2.0f}};
    for (stCase const& c : cases) {
        Build(1, false);
        Frame(0.0f, REAR_LEFT, 1.0f);
        Frame(c.spacings * SPACING, REAR_LEFT, 1.0f);
        EXPECT_EQ(Live(clSmokeManager::LAYER_TYRE), c.puffs) << c.spacings;
        EXPECT_NEAR(m_smoke->GetLastEmitPoint(REAR_LEFT).x, c.lastAt * SPACING, 1e-4f) << c.spacings;
        TearDown();
    }
}

TEST_F(CarSmoke, ALevelOfZeroRestartsTheTrailWhereTheWheelIs) {
    Build(1, false);
    Frame(0.0f, REAR_LEFT, 1.0f);
    // The zero level moves the trail point to x = 30. Without that, the next frame would measure
    // about 36 units from x = 0 and lay eight puffs instead of one.
    Frame(30.0f, REAR_LEFT, 0.0f);
    EXPECT_EQ(m_smoke->GetLastEmitPoint(REAR_LEFT).x, 30.0f);
    Frame(30.0f + 1.5f * SPACING, REAR_LEFT, 1.0f);
    EXPECT_EQ(Live(clSmokeManager::LAYER_TYRE), 1);
}

TEST_F(CarSmoke, EachSnowWheelWidensTheSpacingOfItselfAndTheWheelsAfterIt) {
    // Wheels 0 and 1 on snow: the rear wheel's spacing is 1.3 x 1.3 = 1.69 times the base.
    for (float spacings : {1.68f, 1.70f}) {
        Build(4, false);
        // Wheels 0 and 1 have no tyre smoke of their own, yet their snow widens the spacing of
        // wheel 2. Whatever they spray must not show up in the tyre layer counted below.
        Frame(0.0f, REAR_LEFT, 1.0f, 0x3);
        Frame(spacings * SPACING, REAR_LEFT, 1.0f, 0x3);
        EXPECT_EQ(Live(clSmokeManager::LAYER_TYRE), spacings > 1.69f ? 1 : 0) << spacings;
        TearDown();
    }
}

TEST_F(CarSmoke, TheOwnCarsBurnOutStopsItsTyreSmokeButNotItsSnowSpray) {
    Build(4, true);
    nsBurnOutEfectParam::g_burnout = 1.0f;
    // Wheel 2 would lay tyre smoke here, while wheel 0 has level 0 and sprays only because it is
    // on snow.
    Frame(0.0f, REAR_LEFT, 1.0f, 0x1);
    Frame(10.0f * SPACING, REAR_LEFT, 1.0f, 0x1);
    EXPECT_EQ(Live(clSmokeManager::LAYER_TYRE), 0);
    EXPECT_GT(Live(clSmokeManager::LAYER_SNOW), 0) << "snow raises the level to 0.8";
}

TEST_F(CarSmoke, SnowSprayOffNewYorkIsDroppedSilently) {
    Build(1, false);
    // No wheel smokes and all stand on snow, so a puff in the tyre layer could only be spray put
    // in the wrong layer.
    Frame(0.0f, -1, 0.0f, 0xF);
    Frame(10.0f * SPACING, -1, 0.0f, 0xF);
    EXPECT_EQ(Live(clSmokeManager::LAYER_TYRE), 0);
}

TEST_F(CarSmoke, TheOwnCarsTrailIsDenserAndItsPuffsLarger) {
    Build(1, true);
    Frame(0.0f, REAR_LEFT, 1.0f);
    // This is about 4.03 units, one ordinary spacing, where another car would lay one puff at
    // most.
    Frame(2.5f * OWN_SPACING, REAR_LEFT, 1.0f);
    ASSERT_EQ(Live(clSmokeManager::LAYER_TYRE), 2);
    clSmokeManager::stReductionSmoke const& puff =
        clEffectManager::getInstance()->GetSmokeManager().GetReductionSmoke(clSmokeManager::LAYER_TYRE, 0);
    // (0..9 + f) x 0.15 + level x 0.7 + 0.3, times 1.3.
    EXPECT_GE(puff.scale.x, (FACTOR * 0.15f + 1.0f) * 1.3f - 1e-4f);
    // At level 1 the last two terms add up to 1, so the scale runs from about 1.301 to 3.056.
    EXPECT_LE(puff.scale.x, ((9.0f + FACTOR) * 0.15f + 1.0f) * 1.3f + 1e-4f);
    EXPECT_EQ(puff.update, &clCarSmoke::UpdatePlayerSmoke);
    // The puff points into the emitter itself, so the emitter must clear this pointer before it
    // goes.
    EXPECT_EQ(puff.followVector, &m_smoke->GetWheelMove(REAR_LEFT));
}

TEST_F(CarSmoke, AFullLayerStopsTheAddsButTheTrailStillAdvances) {
    Build(1, false);
    clSmokeManager& smoke = clEffectManager::getInstance()->GetSmokeManager();
    clSmokeManager::stReductionSmoke filler;
    // The z of -100 marks the fillers; a puff from the wheel would be at z = -18 and so give
    // itself away in the slot check.
    filler.position = clVector3f(0.0f, 0.0f, -100.0f);
    filler.colorSpeed = clVector4f();
    for (int i = 0; i < 600; ++i) ASSERT_TRUE(smoke.AddReductionSmoke(filler, clSmokeManager::LAYER_TYRE));
    Frame(0.0f, REAR_LEFT, 1.0f);
    Frame(3.5f * SPACING, REAR_LEFT, 1.0f);
    // The trail point moves three spacings although no puff found room. If it stayed behind, the
    // missed puffs would all come at once when slots became free.
    EXPECT_NEAR(m_smoke->GetLastEmitPoint(REAR_LEFT).x, 3.0f * SPACING, 1e-4f);
    for (int slot = 0; slot < 600; ++slot) {
        EXPECT_EQ(smoke.GetReductionSmoke(clSmokeManager::LAYER_TYRE, slot).position.z, -100.0f) << slot;
    }
}

TEST_F(CarSmoke, APuffRisesGrowsFadesAndDriftsWithItsWheel) {
    clSmokeManager::stReductionSmoke puff;
    clVector3f const move(1.0f, 0.0f, 0.0f);
    puff.followVector = &move;
    puff.followRate = 0.1f;
    puff.positionSpeed = clVector3f(0.0f, 0.5f, 0.0f);
    puff.scale = clVector3f(1.0f, 1.0f, 1.0f);
    puff.color.w = 0.7f;
    puff.colorSpeed.w = 0.4f;
    puff.count = 3;  // past the first frames: the fade has begun
    // The speed is damped before the move: 0.5 x 0.9 = 0.45, and the height rises by that same
    // 0.45.
    clCarSmoke::UpdateSmoke(&puff);
    EXPECT_FLOAT_EQ(puff.position.x, 0.1f * 0.988f) << "the follow rate decays first";
    EXPECT_FLOAT_EQ(puff.positionSpeed.y, 0.45f);
    EXPECT_FLOAT_EQ(puff.position.y, 0.45f);
    EXPECT_FLOAT_EQ(puff.scale.x, 1.13f);
    EXPECT_LT(puff.color.w, 0.7f - 0.025f * 0.4f + 1e-6f);
    // The fade of one frame lies between 0.025 and 0.033 times the colour speed of 0.4, so the
    // alpha ends between 0.6868 and 0.69.
    EXPECT_GT(puff.color.w, 0.7f - 0.033f * 0.4f - 1e-6f);
    EXPECT_FLOAT_EQ(puff.followRate, 0.1f * 0.988f);
    // The smallest fade step is 0.01, so an alpha of 0.001 runs out in this frame and the puff
    // ends.
    puff.color.w = 0.001f;
    clCarSmoke::UpdateSmoke(&puff);
    EXPECT_EQ(puff.count, -1);
}

TEST_F(CarSmoke, PuffsOfACarThatGoesLiveOnWithoutFollowingIt) {
    Build(1, false);
    Frame(0.0f, REAR_LEFT, 1.0f);
    Frame(3.0f * SPACING, REAR_LEFT, 1.0f);
    clSmokeManager& smoke = clEffectManager::getInstance()->GetSmokeManager();
    clSmokeManager::stReductionSmoke other;
    clVector3f const elsewhere(1.0f, 0.0f, 0.0f);
    other.followVector = &elsewhere;
    other.colorSpeed = clVector4f();
    ASSERT_TRUE(smoke.AddReductionSmoke(other, clSmokeManager::LAYER_TYRE));
    m_smoke.reset();
    int followers = 0;
    int live = 0;
    for (int slot = 0; slot < 600; ++slot) {
        clSmokeManager::stReductionSmoke const& p = smoke.GetReductionSmoke(clSmokeManager::LAYER_TYRE, slot);
        live += p.IsLive() ? 1 : 0;
        followers += p.followVector != nullptr ? 1 : 0;
    }
    // Three puffs from the car's three spacings and the one added by hand; none of them dies with
    // the car.
    EXPECT_EQ(live, 4);
    EXPECT_EQ(followers, 1) << "only the other emitter's puff still follows";
    smoke.Update();  // would read the freed car's wheel movement
}

TEST_F(CarSmoke, NothingIsEmittedWithoutAnEffectManager) {
    clCarEffectData const data{clCarConstructParam()};
    m_smoke = std::make_unique<clCarSmoke>(data, false);
    Frame(0.0f, REAR_LEFT, 1.0f);
    Frame(100.0f, REAR_LEFT, 1.0f);
    // The trail point keeps its far-off start value, which shows that Update stored no contact
    // point at all.
    EXPECT_EQ(m_smoke->GetLastEmitPoint(REAR_LEFT).y, -100000.0f);
}

}  // namespace
