/*
 * Checks the spark pool: how many sparks it holds, which ones a draw frees, and the matrix it
 * builds for each streak. Sparks go in through AddObject; PrepareDraw then frees those behind the
 * camera, returns how many are left to draw and fills their instance matrices. A matrix is
 * therefore read only after PrepareDraw.
 */
#include "effects/clSparkManager.h"

#include "effects/EffectVectors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace nsEffectVectors;

// Without a matrix stack the camera sits at the origin looking down -z: +z is behind it.
clSparkManager::stObject Spark(clVector3f const& at, clVector3f const& speed = clVector3f(0.0f, 0.0f, -1.0f)) {
    clSparkManager::stObject spark;
    spark.position = at;
    spark.positionSpeed = speed;
    // Width 0.5 and length 2 differ, so a matrix row shows by its length which of the two axes it
    // is.
    spark.scale = clVector3f(0.5f, 2.0f, 1.0f);
    spark.colorSpeed = clVector4f();  // the default rule never frees it
    return spark;
}

bool Finite(clMatrix44f const& m) {
    for (int i = 0; i < 16; ++i) {
        // isfinite is false for infinities as well as for NaN, so both results of a division by
        // zero are caught.
        if (!std::isfinite(m[i])) return false;
    }
    return true;
}

TEST(SparkManager, The81stLiveSparkIsRefusedAndNothingChanges) {
    clSparkManager sparks;
    for (int i = 0; i < clSparkManager::CAPACITY; ++i) {
        // The slots fill from 0 upward, so x equals the slot number, and the loop after the
        // refused spark shows that no slot was overwritten.
        ASSERT_TRUE(sparks.AddObject(Spark({static_cast<float>(i), 0.0f, -10.0f}))) << i;
    }
    EXPECT_FALSE(sparks.AddObject(Spark({-1.0f, 0.0f, -10.0f})));
    for (int slot = 0; slot < clSparkManager::CAPACITY; ++slot) {
        EXPECT_EQ(sparks.GetParticle(slot).position.x, static_cast<float>(slot));
    }
    EXPECT_EQ(sparks.PrepareDraw(), 80);
}

TEST(SparkManager, ASparkLevelWithTheCameraPlaneIsDrawnAndOneBehindItFreed) {
    struct stCase {
        clVector3f at;
        bool drawn;
    };
    stCase const cases[] = {{{5.0f, 0.0f, 0.0f}, true}, {{0.0f, 3.0f, -4.0f}, true}, {{0.0f, 0.0f, 0.5f}, false}};
    for (stCase const& c : cases) {
        clSparkManager sparks;
        ASSERT_TRUE(sparks.AddObject(Spark(c.at)));
        EXPECT_EQ(sparks.PrepareDraw(), c.drawn ? 1 : 0) << c.at.x << " " << c.at.z;
        EXPECT_EQ(sparks.GetParticle(0).IsLive(), c.drawn) << c.at.x << " " << c.at.z;
        if (c.drawn) {
            clMatrix44f const& m = sparks.GetInstanceMatrix(0);
            // Row 3 holds the translation, so a drawn spark must appear there at its own position.
            EXPECT_EQ(Row(m, 3).x, c.at.x);
            EXPECT_EQ(Row(m, 3).z, c.at.z);
        }
    }
}

// The streak's Y axis follows the flight, its X axis lies across the line of sight.
TEST(SparkManager, TheDirectionWeightBlendsTheStartDirectionIntoTheFlight) {
    struct stCase {
        float weight;
        clVector3f along;
    };
    // Flight straight up, start direction along +x; weight 1 nudges it by 0.2 of the flight.
    float const n = 1.0f / std::sqrt(1.04f);
    // With weight 1 the direction is (1, 0.2, 0), whose length is sqrt(1.04), about 1.02.
    // Normalised it becomes about (0.981, 0.196, 0). With weight 0 the start direction plays no
    // part.
    stCase const cases[] = {{0.0f, {0.0f, 1.0f, 0.0f}}, {1.0f, {n, 0.2f * n, 0.0f}}};
    for (stCase const& c : cases) {
        clSparkManager sparks;
        clSparkManager::stObject spark = Spark({0.0f, 0.0f, -20.0f}, {0.0f, 3.0f, 0.0f});
        spark.startDirection = clVector3f(1.0f, 0.0f, 0.0f);
        spark.directionWeight = c.weight;
        ASSERT_TRUE(sparks.AddObject(spark));
        ASSERT_EQ(sparks.PrepareDraw(), 1);
        clMatrix44f const& m = sparks.GetInstanceMatrix(0);
        // Dividing by the length scale leaves the bare unit direction, which can be compared with
        // the expected one.
        clVector3f const y = Times(Row(m, 1), 1.0f / spark.scale.y);
        EXPECT_NEAR(y.x, c.along.x, 1e-5f) << c.weight;
        EXPECT_NEAR(y.y, c.along.y, 1e-5f) << c.weight;
        EXPECT_NEAR(y.z, c.along.z, 1e-5f) << c.weight;
        clVector3f const x = Row(m, 0);
        EXPECT_NEAR(Length(x), spark.scale.x, 1e-5f);
        EXPECT_NEAR(Dot(x, clVector3f(0.0f, 0.0f, -1.0f)), 0.0f, 1e-5f) << "across the line of sight";
        EXPECT_NEAR(Dot(x, y), 0.0f, 1e-5f);
    }
}

TEST(SparkManager, ASparkWithoutSpeedOrStartDirectionIsDrawnDegenerateWithoutNaN) {
    clSparkManager sparks;
    ASSERT_TRUE(sparks.AddObject(Spark({0.0f, 0.0f, -20.0f}, clVector3f())));
    ASSERT_EQ(sparks.PrepareDraw(), 1);
    clMatrix44f const& m = sparks.GetInstanceMatrix(0);
    EXPECT_TRUE(Finite(m));
    // With no speed and no start direction there is nothing to normalise, and dividing by that
    // zero length would give NaN. The Y axis must come out as exactly zero instead, and the spark
    // still counts as drawn.
    EXPECT_EQ(Length(Row(m, 1)), 0.0f);
}

}  // namespace
