// The generated sample animations hold every frame range the game-over, waiting-challengers and
// live camera pages play and every image they replace, and the image table holds the groups those
// pages release.
#include "datagen/AttractPagesSample.h"

#include "data/sprite/stImageFileData.h"
#include "data/sprite/sprite_data.h"
#include "support/AnmSummary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

stAnmSummary Read(int number) {
    for (nsDataGen::stSampleAnime const& anime : nsDataGen::AttractPagesAnimes()) {
        if (anime.number == number) return SummariseAnm(anime.bytes);
    }
    return {};
}

TEST(AttractPagesSampleAudit, EveryRangeThePagesPlayLiesInsideItsFile) {
    struct stPlay {
        int anime;
        int start;
        int count;  // 0: to the end of the file
    };
    stPlay const plays[] = {
        {75, 160, 1},                                       // the game-over picture, held
        {69, 0, 0}, {69, 0, 60}, {69, 60, 180}, {69, 240, 15},  // entry: intro, waiting loop, closing
        {6, 0, 0},                                          // the live camera page's loop
    };
    for (stPlay const& p : plays) {
        int const frames = Read(p.anime).frames;
        EXPECT_GT(frames, 0) << p.anime;
        EXPECT_LE(p.start + (p.count == 0 ? 1 : p.count), frames) << "animation " << p.anime << " at " << p.start;
    }
}

TEST(AttractPagesSampleAudit, TheEntryAnimationShowsTheBackgroundThePageReplaces) {
    EXPECT_EQ(1u, Read(69).images.count(751));
    EXPECT_EQ(1u, Read(75).images.count(819)) << "GAME OVER";
}

TEST(AttractPagesSampleAudit, TheImageTableHoldsTheGroupsThePagesRelease) {
    std::set<int> gameOver;
    std::set<int> entry;
    for (int id = 1; id < IMAGE_FILE_COUNT; ++id) {
        if (ImageFileList[id].scene == nsImage::SCENE_GAME_OVER) gameOver.insert(id);
        if (ImageFileList[id].scene == nsImage::SCENE_ENTRY) entry.insert(id);
    }
    EXPECT_EQ((std::set<int>{421, 554, 555, 753, 819, 820, 821, 822}), gameOver);
    for (int const id : {324, 676, 751, 323}) {
        EXPECT_EQ(1u, entry.count(id)) << id;
    }
    for (int const id : {162, 324, 676, 751, 323, 421, 554, 555, 753, 819, 820, 821, 822}) {
        EXPECT_NE(std::string(), ImageFileList[id].fileName) << id;
    }
}

}  // namespace
