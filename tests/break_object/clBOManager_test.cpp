#include "break_object/clBOManager.h"

#include <gtest/gtest.h>

namespace {

TEST(BOManager, ARaceInstanceKeepsItsStageLightAndIsTheInstanceUntilDestroyed) {
    ASSERT_EQ(clBOManager::getInstance(), nullptr);
    auto* const manager = new clBOManager();
    EXPECT_EQ(clBOManager::getInstance(), manager);
    EXPECT_EQ(manager->getStageLight(), nullptr);
    int const stand = 0;
    auto const& light = *reinterpret_cast<clCourseLight const*>(&stand);  // only its address is kept
    manager->setupStageLight(light);
    EXPECT_EQ(manager->getStageLight(), &light);
    manager->Update();
    manager->Draw(&light);
    teSingleton<clBOManager>::destroyInstance();
    EXPECT_EQ(clBOManager::getInstance(), nullptr);
    clBOManager::Initialize();
    EXPECT_TRUE(clBOManager::isInitialized());
}

}  // namespace
