// What a start leaves of the attract pages: no image of the attract screens' groups and neither of
// the two fonts stays loaded, and the images of other screens are kept.
#include "AttractTitlePageTest.h"

#include "common/clFileCacheManager.h"
#include "common/clFileSizeManager.h"
#include "common/clImageResourceManager.h"
#include "seq/SeqFlowAttract.h"
#include "support/TempDir.h"

#include <fstream>

namespace {

using AttractRelease = AttractTitlePageTest;

TEST_F(AttractRelease, AStartFreesEveryImageOfTheAttractGroupsAndTheFontsButNothingElse) {
    struct stCase {
        int id;
        bool freed;
    };
    stCase const cases[] = {
        {212, true},   // attract movie
        {591, true},   // attract movie photo
        {906, true},   // dress-up title
        {360, true},   // title background, loaded twice
        {448, true},   // the title's linked-cabinet badge
        {803, true},   // attract coin display
        {751, true},   // entry list
        {161, true},   // logo
        {45, true},    // 20-pixel font
        {44, true},    // 16-pixel font
        {819, false},  // game over: released by its own page
        {47, false},   // race HUD
    };
    clImageResourceManager* const resources = clImageResourceManager::getInstance();
    ASSERT_NE(nullptr, resources);
    for (stCase const& c : cases) {
        Paint(c.id, {255, 255, 255, 255});
        resources->load(c.id);
        ASSERT_TRUE(resources->isLive(c.id)) << c.id;
    }
    resources->load(360);
    nsSeqFlowAttract::ReleaseAttractImages();
    for (stCase const& c : cases) {
        EXPECT_EQ(!c.freed, resources->isLive(c.id)) << c.id;
        if (!c.freed) resources->free(c.id, true);
    }
}

TEST_F(AttractRelease, AStartLeavesTheAttractPagesCacheKeyFreeAndTheMenusKeysAsTheyWere) {
    struct stCase {
        char const* path;
        int key;
        bool kept;
    };
    stCase const cases[] = {
        {"title.bin", 0, false},  // the attract pages' key
        {"logo.bin", 0, false},
        {"car_select.bin", 1, true},  // the car select's key
        {"pin_input.bin", 2, true},   // the PIN input's key
    };
    // The loop's file cache, made as the program makes it, over files of the test's own.
    TempDir files;
    ScopedWorkingDirectory const inFiles(files.path());
    for (stCase const& c : cases) {
        std::ofstream(files.file(c.path)) << "bytes";
    }
    struct stOwnCache {
        stOwnCache() {
            new clFileSizeManager();
            new clFileCacheManager();
        }
        ~stOwnCache() {
            clFileCacheManager::destroyInstance();
            clFileSizeManager::destroyInstance();
        }
    } const own;
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    for (stCase const& c : cases) {
        cache->entry(c.path, c.key);
        ASSERT_TRUE(cache->isEntry(c.path)) << c.path;
    }
    nsSeqFlowAttract::ReleaseAttractImages();
    for (stCase const& c : cases) {
        EXPECT_EQ(c.kept, cache->isEntry(c.path)) << c.path << " under key " << c.key;
    }
}

}  // namespace
