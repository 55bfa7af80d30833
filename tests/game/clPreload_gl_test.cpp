// The start-up preload over the whole generated sample tree.
#include "game/clPreload.h"

#include "common/clCSVObjectManager.h"
#include "common/clFileCacheManager.h"
#include "common/clFileSizeManager.h"
#include "common/clImageResourceManager.h"
#include "data/sprite/sprite_data.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clModel.h"
#include "draw/clMotion.h"
#include "game/PreloadList.h"
#include "system/clAppSystem.h"

#include "support/SampleTreeGLTest.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using namespace Preload::Wakeup;

// Runs the preload on the sample tree and then looks in the texture table, the model and motion
// pools and the CSV manager for what it left behind. The fixture creates the managers by hand
// before each test and has to empty the pools afterwards, because their entries would otherwise
// still be there for the next test. The hook takes a plain function, so the slot it reports is
// kept in this variable; -2 means it was not called, as a failed texture lookup gives -1.
int s_firstDrawBase = -2;
void RecordFirstDrawBase(int slot) {
    s_firstDrawBase = slot;
}

// Gives 0 both for a texture that is not in the table and for a slot without users.
int Users(char const* path) {
    int const slot = mmFindTexture(mmTextureName(path));
    return slot >= 0 ? mm_control_texture[slot].refCount : 0;
}

class Preload : public SampleTreeGLTest {
protected:
    void SetUp() override {
        // A fatal failure in the base class only returns from the base's own SetUp; the wrapper
        // makes this one stop too, before managers are created without their surroundings.
        ASSERT_NO_FATAL_FAILURE(SampleTreeGLTest::SetUp());
        clAppSystem::create();
        mmCreateTextureControler();
        new clFileSizeManager();
        new clCSVObjectManager(64);
        new clFileCacheManager();
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
        clPreload::SetFirstDrawBaseHook(&RecordFirstDrawBase);
        // Set again for each test, since the variable outlives the fixture object.
        s_firstDrawBase = -2;
    }
    // The managers go in the reverse of their creation order. Models are released before the
    // texture controller because they are users of its slots.
    void TearDown() override {
        clPreload::SetFirstDrawBaseHook(nullptr);
        clImageResourceManager::destroyInstance();
        clFileCacheManager::destroyInstance();
        clCSVObjectManager::destroyInstance();
        clFileSizeManager::destroyInstance();
        for (int i = 0; i < MODEL_FILE_COUNT; ++i) {
            // Repeats until the path is gone from the pool, so it works whether the test loaded
            // the model once, several times or not at all.
            while (clModel::pool().find(MODEL_FILES[i].path) >= 0) {
                clModel::free(MODEL_FILES[i].path);
            }
        }
        for (int i = 0; i < MOTION_FILE_COUNT; ++i) {
            while (clMotion::pool().find(MOTION_FILES[i]) >= 0) {
                clMotion::free(MOTION_FILES[i]);
            }
        }
        mmDestoryTextureControler();
        clAppSystem::destroy();
        SampleTreeGLTest::TearDown();
    }
};

TEST_F(Preload, TheWholeSampleTreeLoads) {
    ASSERT_TRUE(clPreload::Wakeup());
    for (int i = 0; i < TEXTURE_FILE_COUNT; ++i) {
        int const slot = mmFindTexture(mmTextureName(TEXTURE_FILES[i]));
        ASSERT_GE(slot, 0) << TEXTURE_FILES[i];
        // OpenGL never hands out 0 as a texture name, so a positive id shows that a texture object
        // was created as well as a table slot.
        EXPECT_GT(mmGetTextureId(slot), 0u) << TEXTURE_FILES[i];
    }
    for (int i = 0; i < SPRITE_FILE_COUNT; ++i) {
        EXPECT_GE(mmFindTexture(mmTextureName(ImageFileList[SPRITE_FILES[i]].fileName)), 0) << SPRITE_FILES[i];
        EXPECT_FALSE(clImageResourceManager::getInstance()->isLive(SPRITE_FILES[i]))
            << "preloaded sprites are not entered as loaded ids";
    }
    for (int i = 0; i < MODEL_FILE_COUNT; ++i) {
        int const entry = clModel::pool().find(MODEL_FILES[i].path);
        ASSERT_GE(entry, 0) << MODEL_FILES[i].path;
        EXPECT_EQ(clModel::pool().entry(entry).users, 1) << MODEL_FILES[i].path;
    }
    for (int i = 0; i < MOTION_FILE_COUNT; ++i) {
        EXPECT_GE(clMotion::pool().find(MOTION_FILES[i]), 0) << MOTION_FILES[i];
    }
    for (int i = 0; i < CSV_FILE_COUNT; ++i) {
        // IsLoad is asked before LoadObject, so its answer does not depend on that call.
        EXPECT_TRUE(clCSVObjectManager::getInstance()->IsLoad(CSV_FILES[i])) << CSV_FILES[i];
        EXPECT_TRUE(clCSVObjectManager::getInstance()->LoadObject(CSV_FILES[i])->isOpen()) << CSV_FILES[i];
    }
    // A car's tyre texture is in the texture list and named by its three tyre models: one slot,
    // one user per acquisition.
    EXPECT_EQ(Users("zr1_tire_low_col.dds"), 4);
    EXPECT_EQ(Users("bo_syoukasen01.dds"), 1);
    // The user count of 1 just above proves that the texture has a slot, so this match cannot come
    // from a failed lookup.
    EXPECT_EQ(s_firstDrawBase, mmFindTexture("bo_syoukasen01.dds"));
    EXPECT_EQ(Users("normal.dds"), 0) << "flag-0 rows load no textures";
}

// Textures are acquired again on each run, one more user each time, while a model already in the
// pool is left with its single user. Releasing textures therefore has to balance the number of
// runs.
TEST_F(Preload, ASecondWakeupAddsTextureUsersButNoPoolEntries) {
    ASSERT_TRUE(clPreload::Wakeup());
    ASSERT_TRUE(clPreload::Wakeup());
    EXPECT_EQ(Users(TEXTURE_FILES[0]), 2);
    int const entry = clModel::pool().find(MODEL_FILES[0].path);
    ASSERT_GE(entry, 0);
    EXPECT_EQ(clModel::pool().entry(entry).users, 1);
}

TEST_F(Preload, OffTheMainThreadNothingLoads) {
    // Both start as true, so a false afterwards can only have come from the calls on the other
    // thread.
    bool wakeup = true;
    bool race = true;
    std::thread other([&] {
        wakeup = clPreload::Wakeup();
        race = clPreload::Race();
    });
    // The join also makes the thread's writes to the two captured variables visible here.
    other.join();
    EXPECT_FALSE(wakeup);
    EXPECT_FALSE(race);
    EXPECT_TRUE(clPreload::Race());
    EXPECT_EQ(mmFindTexture(mmTextureName(TEXTURE_FILES[0])), -1);
    EXPECT_EQ(clModel::pool().find(MODEL_FILES[0].path), -1);
    EXPECT_EQ(s_firstDrawBase, -2);
}

TEST_F(Preload, WithoutFrameSettingsThereIsNoMainThreadToLoadOn) {
    // TearDown calls destroy a second time after this.
    clAppSystem::destroy();
    EXPECT_FALSE(clPreload::Wakeup());
    EXPECT_EQ(mmFindTexture(mmTextureName(TEXTURE_FILES[0])), -1);
}

}  // namespace
