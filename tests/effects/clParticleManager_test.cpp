/*
 * Puts records into a pool of four particle slots, updates them and reads the slots back to check
 * which are live and what they hold. Add fills a free slot and leaves the cursor there, Update
 * then ages the live slots, and GetParticle shows the result. A negative count marks a slot free,
 * so the default alpha rule and a record's own update function both end a particle through that
 * one field.
 */
#include "effects/clParticleManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Pool = clParticleManager<stParticleObject, 4>;

// Only alpha gets a speed, because the default rule decides a particle's life by alpha; fields not
// set here keep their defaults.
stParticleObject Particle(float alpha, float alphaSpeed) {
    stParticleObject p;
    p.color = clVector4f(1.0f, 1.0f, 1.0f, alpha);
    p.colorSpeed = clVector4f(0.0f, 0.0f, 0.0f, alphaSpeed);
    return p;
}

bool Live(Pool const& pool, int slot) { return pool.GetParticle(slot).count >= 0; }

TEST(ParticlePool, ANewPoolHoldsOnlyFreeSlotsInTheFreeState) {
    Pool const pool;
    for (int slot = 0; slot < 4; ++slot) {
        stParticleObject const& p = pool.GetParticle(slot);
        EXPECT_EQ(p.count, -1);
        EXPECT_EQ(p.scale.x, 1.0f);
        EXPECT_EQ(p.color.w, 1.0f);
        EXPECT_EQ(p.colorSpeed.w, 0.0f) << "a free record's speeds are all zero";
        EXPECT_EQ(p.update, nullptr);
    }
    EXPECT_EQ(pool.GetCursor(), 0);
}

TEST(ParticlePool, AFullPoolRefusesChangesNoRecordAndEndsWithTheCursorWhereItBegan) {
    Pool pool;
    // The slots get alphas 0.1 to 0.4 and the refused record carries 9.0, so an overwritten or
    // swapped slot shows up in the last loop.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(pool.Add(Particle(0.1f * static_cast<float>(i + 1), 0.0f)));
    int const cursor = pool.GetCursor();
    stParticleObject refused = Particle(9.0f, 0.0f);
    EXPECT_FALSE(pool.Add(refused));
    EXPECT_EQ(pool.GetCursor(), cursor);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(pool.GetParticle(i).color.w, 0.1f * static_cast<float>(i + 1)) << i;
}

TEST(ParticlePool, TheOnlyFreeSlotJustBeforeTheCursorIsTaken) {
    Pool pool;
    // Slot 2 dies at the first update; the cursor rests on slot 3, so the search meets it last.
    ASSERT_TRUE(pool.Add(Particle(1.0f, 0.0f)));
    ASSERT_TRUE(pool.Add(Particle(1.0f, 0.0f)));
    // Alpha falls from 0.5 to -0.5 in one step while the other three hold at 1.0, so exactly one
    // slot is freed.
    ASSERT_TRUE(pool.Add(Particle(0.5f, -1.0f)));
    ASSERT_TRUE(pool.Add(Particle(1.0f, 0.0f)));
    pool.Update();
    ASSERT_FALSE(Live(pool, 2));
    ASSERT_EQ(pool.GetCursor(), 3);
    ASSERT_TRUE(pool.Add(Particle(0.75f, 0.0f)));
    EXPECT_TRUE(Live(pool, 2));
    EXPECT_EQ(pool.GetParticle(2).color.w, 0.75f);
    EXPECT_EQ(pool.GetCursor(), 2) << "the cursor rests on the slot filled last";
}

TEST(ParticlePool, CountIsZeroAfterTheAddWhateverTheCallerGaveAndOneAfterTheFirstUpdate) {
    Pool pool;
    // If Add kept the caller's count, -7 would read as a free slot and 42 as an old particle.
    for (int given : {-7, 0, 42}) {
        stParticleObject p = Particle(1.0f, 0.0f);
        p.count = given;
        ASSERT_TRUE(pool.Add(p));
        EXPECT_EQ(pool.GetParticle(pool.GetCursor()).count, 0) << given;
    }
    pool.Update();
    EXPECT_EQ(pool.GetParticle(0).count, 1);
}

TEST(ParticlePool, UnderTheDefaultRuleAlphaExactlyZeroStaysLiveAndBelowZeroIsFreed) {
    struct stCase {
        float alpha;
        float speed;
        bool live;
    };
    // After one full step 0.5 - 0.5 gives 0 and lives, while 0.5 - 0.75 gives -0.25 and dies.
    // These fractions are exact in binary, so rounding cannot blur the zero case.
    stCase const cases[] = {{0.5f, -0.5f, true}, {0.5f, -0.75f, false}, {0.0f, 0.0f, true}, {0.25f, -0.5f, false}};
    for (stCase const& c : cases) {
        Pool pool;
        ASSERT_TRUE(pool.Add(Particle(c.alpha, c.speed)));
        pool.Update();
        EXPECT_EQ(Live(pool, 0), c.live) << c.alpha << " " << c.speed;
    }
}

TEST(ParticlePool, TheDefaultRuleMovesEveryValueByItsSpeedTimesTheFrameFactor) {
    stParticleObject p = Particle(0.5f, -0.25f);
    p.positionSpeed = clVector3f(0.5f, 1.0f, -2.0f);
    p.rotationSpeed = clVector3f(0.0f, 0.1f, 0.0f);
    p.scaleSpeed = clVector3f(1.0f, 1.0f, 1.0f);
    // scale.x reaches 2.0 as 0 + 1.0 * 2, so a newly built record starts at scale 0, unlike the 1
    // of a free slot.
    Pool::StepBySpeeds(p, 2.0f);  // one frame at 30 frames per second
    EXPECT_FLOAT_EQ(p.position.x, 1.0f);
    EXPECT_FLOAT_EQ(p.position.z, -4.0f);
    EXPECT_FLOAT_EQ(p.rotation.y, 0.2f);
    EXPECT_FLOAT_EQ(p.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(p.color.w, 0.0f);
    EXPECT_EQ(p.count, 0) << "alpha 0 lives on";
}

TEST(ParticlePool, ARecordsOwnUpdateFunctionReplacesTheDefaultRule) {
    Pool pool;
    stParticleObject p = Particle(1.0f, -5.0f);
    p.update = [](stParticleObject* self) {
        self->param += 1.0f;
        // Update raises count before this call, so the function sees 1, 2 and 3 and frees the slot
        // on the third update.
        if (self->count >= 3) self->count = -1;
    };
    ASSERT_TRUE(pool.Add(p));
    pool.Update();
    pool.Update();
    EXPECT_EQ(pool.GetParticle(0).color.w, 1.0f) << "the speeds are the function's business";
    EXPECT_EQ(pool.GetParticle(0).param, 2.0f);
    pool.Update();
    EXPECT_FALSE(Live(pool, 0));
}

TEST(ParticlePool, SlotsOutsideThePoolGiveTheSharedDefaultRecord) {
    Pool pool;
    ASSERT_TRUE(pool.Add(Particle(0.25f, 0.0f)));
    for (int index : {-1, 4}) {
        stParticleObject& outside = pool.GetParticle(index);
        EXPECT_EQ(outside.count, 0) << index;
        EXPECT_EQ(outside.color.w, 1.0f) << index;
        outside.color.w = 7.0f;  // a write through it reaches no slot and no later read
        EXPECT_EQ(pool.GetParticle(index).color.w, 1.0f) << index;
        Pool const& constant = pool;
        // colorSpeed.w tells the two apart: 1 in the default record, 0 in a free slot.
        EXPECT_EQ(constant.GetParticle(index).colorSpeed.w, 1.0f) << index;
    }
    EXPECT_EQ(pool.GetParticle(0).color.w, 0.25f);
}

}  // namespace
