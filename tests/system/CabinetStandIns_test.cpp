/*
 * Checks how credits are added, capped and spent, and how wheel error texts become error codes on
 * the error screen.
 */
#include "system/clCoin.h"
#include "system/clDrawError.h"

#include <gtest/gtest.h>

namespace {

TEST(Coin, ThePlayCostComesFromServiceCreditsFirst) {
    clCoin coin;
    coin.setCost(3);
    coin.addCoin(0, 2);
    EXPECT_FALSE(coin.enoughCoin(0, clCoin::COST_PLAY));
    EXPECT_EQ(coin.getCoin(0), 2);
    coin.addService(0, 2);
    EXPECT_TRUE(coin.enoughCoin(0, clCoin::COST_PLAY));
    // The cost of 3 takes both service credits and one coin, which leaves one of the two coins.
    EXPECT_EQ(coin.getCoin(0), 1);
    EXPECT_EQ(coin.paidPlays(), 1);
    // The constructor registers the object as the instance, so the pointer is cleared before this
    // local object goes away.
    clCoin::sm_instance = nullptr;
}

TEST(Coin, CreditsStopAt9999AndNothingIsAddedInTheTestMode) {
    clCoin coin;
    coin.addCoin(0, 9998);
    // 9998 + 5 would be 10003; the count is capped, not refused.
    coin.addCoin(0, 5);
    EXPECT_EQ(coin.getCoin(0), 9999);
    clCoin fresh;
    fresh.setTestMode(true);
    EXPECT_FALSE(fresh.addCoin(0, 1));
    EXPECT_EQ(fresh.getCoin(0), 0);
    clCoin::sm_instance = nullptr;
}

TEST(DrawError, WheelErrorTextsMapByTheirFirstThreeCharacters) {
    clDrawError* const screen = clDrawError::create();
    struct {
        char const* text;
        int code;
    } const cases[] = {{"E02", 1}, {"E08 x", 6}, {"E10", 7}, {"E14", 11}, {"E20", 12},
                       {"E60 wheel", 13}, {"E06", -1}, {"E1", -1}, {"", -1}};
    for (auto const& c : cases) {
        // Starts from error number 0, so a screen left showing by the previous text is not taken
        // for this one's result.
        screen->setError(0, 0);
        EXPECT_EQ(screen->setError(c.text, 0), c.code) << c.text;
        EXPECT_EQ(screen->m_showing, c.code != -1) << c.text;
    }
    screen->setError(20, 0);
    EXPECT_FALSE(screen->m_showing);
    clDrawError::destroyInstance();
}

}  // namespace
