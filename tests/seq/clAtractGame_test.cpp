// The attract state stand-in as the attract overlay reads it.
#include "seq/clAtractGame.h"

#include <gtest/gtest.h>

namespace {

TEST(clAtractGame, StartsWithBackgroundSelectorOneAndTheFirstPhotoSet) {
    clAtractGame* const attract = new clAtractGame(2);
    EXPECT_EQ(attract, clAtractGame::getInstance());
    EXPECT_EQ(1, attract->m_state);
    EXPECT_EQ(0, attract->m_photo_set);
    EXPECT_EQ(2, attract->m_demo_choice);
    clAtractGame::destroyInstance();
    EXPECT_EQ(nullptr, clAtractGame::getInstance());
}

}  // namespace
