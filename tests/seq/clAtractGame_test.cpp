// The attract state as start-up makes it.
#include "game/clAtractGame.h"

#include <gtest/gtest.h>

namespace {

// Builds the attract state with the argument 2 and checks its starting values: the constructor
// registers the object as the instance and stores the argument in m_demo_choice.
TEST(clAtractGame, StartsWithBackgroundSelectorOneAndTheFirstPhotoSet) {
    clAtractGame* const attract = new clAtractGame(2);
    EXPECT_EQ(attract, clAtractGame::getInstance());
    EXPECT_EQ(1, attract->m_state);
    EXPECT_EQ(0, attract->m_photo_set);
    EXPECT_EQ(2, attract->m_demo_choice) << "the camera selector drawn at start-up";
    EXPECT_EQ(0, attract->m_car);
    EXPECT_EQ(0, attract->m_further);
    EXPECT_FALSE(attract->m_active);
    EXPECT_FALSE(attract->m_skip_movies);
    EXPECT_FALSE(attract->m_camera) << "no demo runs";
    EXPECT_FALSE(attract->m_hold[0] || attract->m_hold[1]);
    // After this call attract must no longer be used; getInstance returns null.
    clAtractGame::destroyInstance();
    EXPECT_EQ(nullptr, clAtractGame::getInstance());
}

}  // namespace
