// The race-scene resources: the prepared console, handed over or not, and the light control and
// course line they build ahead of a race and delete unless the race scene already did.
#include "seq/util/clRaceSceneResourceManager.h"

#include "draw/clLightControl.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "race_console/clRaceConsole.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Each test starts with a course line saved under a temporary working directory, a game set to San
// Francisco and a manager that has prepared nothing. The singletons are shared through
// getInstance(), so teardown has to clear them or the next test would not begin with null lights
// and line.
class RaceSceneResources : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir.file("data/line"));
        std::vector<clLineManager::stVector3> points(30);
        // Thirty points one unit apart, x from 0 to 29; a later test recognises this line by its
        // count of 30.
        for (int i = 0; i < 30; ++i) points[static_cast<std::size_t>(i)].x = static_cast<float>(i);
        ASSERT_TRUE(clLineManager::SaveLines(enGameCourseId_SanFrancisco, points.data(), 30, true));
        new clGame();
        clGame::getInstance()->m_course = enGameCourseId_SanFrancisco;
        // The pointers from new are not kept: the objects are reached through getInstance() and
        // freed by destroyInstance() in TearDown.
        new clRaceSceneResourceManager();
    }
    // Some tests have already destroyed these instances, so each call here must also cope with an
    // absent one.
    void TearDown() override {
        clRaceSceneResourceManager::destroyInstance();
        clLightControl::destroyInstance();
        clLineManager::destroyInstance();
        clGame::destroyInstance();
    }
    static clRaceSceneResourceManager& resources() { return *clRaceSceneResourceManager::getInstance(); }

    TempDir m_dir;
    // Must stay below m_dir: it is initialised from that path, and reverse destruction ends it
    // before the directory object goes.
    ScopedWorkingDirectory m_here{m_dir.path()};
};

TEST_F(RaceSceneResources, NothingIsPreparedUntilTheRuleScreenAsks) {
    EXPECT_EQ(resources().GetRaceConsole(false), nullptr);
    EXPECT_EQ(resources().GetRaceConsole(true), nullptr);
    EXPECT_EQ(resources().GetShutterAnime(false), nullptr);
    EXPECT_EQ(resources().GetShutterAnime(true), nullptr);
    EXPECT_EQ(clLightControl::getInstance(), nullptr);
    EXPECT_EQ(clLineManager::getInstance(), nullptr);
}

TEST_F(RaceSceneResources, LookingAtTheConsoleKeepsItTakingItHandsItOver) {
    resources().CreateGameRuleSingle1();
    clRaceConsole* const console = resources().GetRaceConsole(false);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(resources().GetRaceConsole(false), console);
    // Passing true makes the caller the owner, hence the unique_ptr; after that both forms of the
    // call return null.
    std::unique_ptr<clRaceConsole> const taken(resources().GetRaceConsole(true));
    EXPECT_EQ(taken.get(), console);
    EXPECT_EQ(resources().GetRaceConsole(true), nullptr);
    EXPECT_EQ(resources().GetRaceConsole(false), nullptr);
}

TEST_F(RaceSceneResources, ThePreparationBuildsTheLightsAndThePlaysCourseLineOnce) {
    resources().CreateGameRuleSingle1();
    clLightControl* const lights = clLightControl::getInstance();
    clLineManager* const line = clLineManager::getInstance();
    ASSERT_NE(lights, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetPointCount(), 30) << "San Francisco's line";
    EXPECT_EQ(lights->getCurrentSet(), 0);
    EXPECT_FALSE(lights->isLighting(0));
    EXPECT_FALSE(lights->isEnable(0, 0));
    EXPECT_EQ(lights->getLight(1, 2).position[2], 1.0f);
    EXPECT_EQ(lights->getLight(1, 2).diffuse[0], 0.0f);
    resources().CreateGameRuleSingle1();
    // Only non-null is checked, since the new console could land at the freed one's address.
    EXPECT_NE(resources().GetRaceConsole(false), nullptr) << "a second call replaces the untaken console";
    EXPECT_EQ(clLightControl::getInstance(), lights);
    EXPECT_EQ(clLineManager::getInstance(), line);
}

TEST_F(RaceSceneResources, WhatNobodyTookGoesWithTheManager) {
    resources().CreateGameRuleSingle1();
    // TearDown repeats this call afterwards on the manager that is already gone.
    clRaceSceneResourceManager::destroyInstance();
    EXPECT_EQ(clLightControl::getInstance(), nullptr);
    EXPECT_EQ(clLineManager::getInstance(), nullptr);
}

// The race scene took the console and deleted the light control and the course line at its end:
// the manager finds them gone and deletes nothing twice (the address sanitizer build checks it).
TEST_F(RaceSceneResources, WhatTheRaceSceneAlreadyDeletedIsNotDeletedAgain) {
    resources().CreateGameRuleSingle1();
    std::unique_ptr<clRaceConsole> const taken(resources().GetRaceConsole(true));
    clLineManager::destroyInstance();
    clLightControl::destroyInstance();
    clRaceSceneResourceManager::destroyInstance();
    EXPECT_EQ(clRaceSceneResourceManager::getInstance(), nullptr);
    EXPECT_EQ(clLineManager::getInstance(), nullptr);
    EXPECT_EQ(clLightControl::getInstance(), nullptr);
}

// Existing instances win over the preparation. The markers differ from what it would build:
// current set 2 against a fresh control's 0, and 0 points against San Francisco's 30.
TEST_F(RaceSceneResources, LightsAndALineMadeElsewhereAreKept) {
    new clLightControl();
    clLightControl::getInstance()->setCurrentSet(2);
    new clLineManager(enGameCourseId_None);
    clLineManager* const line = clLineManager::getInstance();
    resources().CreateGameRuleSingle1();
    EXPECT_EQ(clLightControl::getInstance()->getCurrentSet(), 2);
    EXPECT_EQ(clLineManager::getInstance(), line);
    EXPECT_EQ(line->GetPointCount(), 0);
}

}  // namespace
