// The rival markers' sample data as the markers read it: the badge animation holds the still
// frame the badges play and the placeholder they replace, and the tuning sheet gives ramps that
// make boards and badges visible.
#include "race_console/RivalMarkerCommon.h"
#include "race_console/clRivalMarkerBack.h"
#include "race_console/clRivalMarkerBackManager.h"
#include "race_console/clRivalMarkerFrontManager.h"

#include "common/clCSVObject.h"
#include "common/stSpriteAnimeHeader.h"
#include "data/anime/sprite_anime_data.h"
#include "game/clGame.h"
#include "support/SampleTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(RivalMarkerSample, TheBadgeAnimationHoldsTheFramePlayedAndThePlaceholderReplaced) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    std::ifstream file(root + "/" + sprite_anime_data_file[clRivalMarkerBack::ANIME], std::ios::binary);
    std::vector<std::uint8_t> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stSpriteAnimeHeader anime;
    std::string reason;
    ASSERT_TRUE(anime.attach(bytes.data(), bytes.size(), &reason)) << reason;
    // The badges play start 0, count 1.
    ASSERT_GE(anime.getFrames(), 1);
    stSpriteAnimeFrame const frame = anime.getIndex(0);
    bool placeholder = false;
    for (int k = 0; k < frame.count; ++k) {
        placeholder = placeholder || anime.getData(0, k).image == clRivalMarkerBack::PHOTO_PLACEHOLDER;
    }
    EXPECT_TRUE(placeholder);
}

TEST(RivalMarkerSample, TheSheetGivesBoardsAndBadgesRampsThatShowThem) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    ScopedWorkingDirectory const here(root);
    new clGame();
    {
        clRivalMarkerFrontManager const front;
        EXPECT_LT(front.GetScaleMin(), front.GetScaleMax());
        EXPECT_LT(front.GetDistMin(), front.GetDistMax());
        EXPECT_GT(front.GetHeight(), 0.0f);
    }
    clGame::destroyInstance();
    std::vector<float> back;
    ASSERT_TRUE(nsRivalMarker::ReadSectionRow("Back", "bscale_max", [&](clCSVObject const& t, unsigned c, unsigned r) {
        for (unsigned k = 0; k < 9; ++k) back.push_back(t.getCellFloat(c + k, r));
    }));
    std::vector<float> alpha;
    ASSERT_TRUE(nsRivalMarker::ReadSectionRow("Back_Alpha", "alpha_len_A", [&](clCSVObject const& t, unsigned c, unsigned r) {
        for (unsigned k = 0; k < 6; ++k) alpha.push_back(t.getCellFloat(c + k, r));
    }));
    EXPECT_GT(back[0], back[1]) << "largest above smallest size";
    EXPECT_NE(back[2], back[3]) << "two size distances";
    EXPECT_GT(back[5], 0.0f) << "badges move sideways";
    EXPECT_GT(back[6], 0.0f) << "badges move up and down";
    EXPECT_GT(back[7], 0.0f) << "the view test fades";
    EXPECT_LT(alpha[2], alpha[3]) << "fully shown nearer than gone";
    EXPECT_LE(alpha[3], clRivalMarkerBackManager::FAR_BEHIND) << "gone before the badges are cut off";
    // A rival a lane (3.5 units) to the side stands well off the screen's centre.
    EXPECT_GT(alpha[4] * 3.5f, 60.0f);
    EXPECT_GT(alpha[5], -1.0f);
    EXPECT_LT(alpha[5], 1.0f);
}

}  // namespace
