// The generated sample animations of the logo pages, the title and the attract overlay hold the
// frames and pictures those pages address, and the image table holds the groups the attract loop
// releases when a play starts.
#include "datagen/AttractTitleSample.h"
#include "datagen/SampleFiles.h"
#include "datagen/SpriteWords.h"

#include "data/sprite/stImageFileData.h"
#include "data/sprite/sprite_data.h"
#include "seq/SeqFlowAttract.h"
#include "support/AnmSummary.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

stAnmSummary Read(int number) {
    for (nsDataGen::stSampleAnime const& anime : nsDataGen::AttractTitleAnimes()) {
        if (anime.number == number) return SummariseAnm(anime.bytes);
    }
    return {};
}

TEST(AttractTitleSampleAudit, EveryAnimationHoldsTheFramesAndPicturesItsPageAddresses) {
    struct stCase {
        int anime;
        int minFrames;
        int image;  // shown or replaced by the page
    };
    stCase const cases[] = {
        {88, 1, 161},   // the logo; the maker-logo pages show 161 as 245 or 565
        {76, 1, 753},   // the notice
        {117, 21, 360}, // the title holds frame 20; 360 is replaced by the London picture
        {118, 20, 448}, // the badge plays frames 0-19; 448 is replaced by the found count's picture
        {71, 1, 553},   // the link mark
    };
    for (stCase const& c : cases) {
        stAnmSummary const file = Read(c.anime);
        EXPECT_GE(file.frames, c.minFrames) << c.anime;
        EXPECT_EQ(1u, file.images.count(c.image)) << c.anime;
    }
}

TEST(AttractTitleSampleAudit, TheImageTableGroupsThePicturesOfTheAttractScreens) {
    struct stCase {
        int group;
        int id;  // one picture of the group
    };
    stCase const cases[] = {
        {nsImage::SCENE_ATTRACT_MOVIE, 212},   // atr_movie_1_bg
        {nsImage::SCENE_ATTRACT_PHOTO, 591},   // atr_movie_photo_1_s
        {nsImage::SCENE_DRESSUP_TITLE, 906},   // sel_dressup_title_get1
        {nsImage::SCENE_TITLE, 360},           // sel_title_bg_SF
        {nsImage::SCENE_TITLE, 707},           // sel_title_bg_london
        {nsImage::SCENE_TITLE, 448},           // sel_title_link_1
        {nsImage::SCENE_TITLE, 255},           // sel_title_sn_0
        {nsImage::SCENE_ATTRACT_COIN, 803},    // sel_common_atr_coin_0
        {nsImage::SCENE_ENTRY, 751},           // sel_entry_bg_chicago
        {nsImage::SCENE_ENTRY, 364},           // sel_wait_bg_z34
        {nsImage::SCENE_LOGO, 161},            // sel_logo_OKG
        {nsImage::SCENE_LOGO, 245},            // sel_logo_ORVEX
        {nsImage::SCENE_LOGO, 565},            // sel_logo_car_maker
        {nsImage::SCENE_GAME_OVER, 819},       // sel_gameover_gameover
    };
    for (stCase const& c : cases) {
        EXPECT_EQ(c.group, ImageFileList[c.id].scene) << c.id << " " << ImageFileList[c.id].fileName;
    }
    // What a start frees: the attract screens' groups and nothing of the race or the menus.
    std::set<int> const freed(std::begin(nsSeqFlowAttract::FREED_GROUPS), std::end(nsSeqFlowAttract::FREED_GROUPS));
    EXPECT_EQ((std::set<int>{3, 7, 9, 22, 35, 37, 50}), freed);
    for (int id = 1; id < IMAGE_FILE_COUNT; ++id) {
        std::string const name = ImageFileList[id].fileName;
        bool const attractScreen = name.find("/atr_") != std::string::npos || name.find("/sel_title_") != std::string::npos ||
                                   name.find("/sel_logo_") != std::string::npos || name.find("/sel_produced.") != std::string::npos ||
                                   name.find("/sel_entry_") != std::string::npos ||
                                   name.find("/sel_wait_") != std::string::npos ||
                                   name.find("/sel_common_atr_coin_") != std::string::npos ||
                                   name.find("/sel_dressup_title_") != std::string::npos ||
                                   name.find("/attract_") != std::string::npos;
        EXPECT_EQ(attractScreen, freed.count(ImageFileList[id].scene) == 1) << id << " " << name;
    }
}

// Where an element's picture lies on the screen: left, top, right, bottom.
struct stBox {
    float left, top, right, bottom;
    bool Meets(stBox const& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

stBox BoxOf(stSpriteAnimeElement const& e) {
    return {e.tx, e.ty, e.tx + e.a * ImageFileList[e.image].realSize[0], e.ty + e.d * ImageFileList[e.image].realSize[1]};
}

// The element drawing image in the last frame of an animation (the frame the title holds, the
// badge's resting place).
stSpriteAnimeElement LastPlace(int anime, int image) {
    for (nsDataGen::stSampleAnime const& sample : nsDataGen::AttractTitleAnimes()) {
        if (sample.number != anime) continue;
        auto const frames = AnmFrames(sample.bytes);
        if (frames.empty()) break;
        for (stSpriteAnimeElement const& e : frames.back()) {
            if (e.image == image) return e;
        }
    }
    ADD_FAILURE() << "no image " << image << " in the last frame of " << anime;
    return {};
}

TEST(AttractTitleSampleAudit, TheLetteringTheBadgeAndTheLinkMarkStandApartAboveTheCitysName) {
    stSpriteAnimeElement const background = LastPlace(117, 360);
    stBox const lettering = BoxOf(LastPlace(117, 210));
    stBox const badge = BoxOf(LastPlace(118, 448));
    stBox const mark = BoxOf(LastPlace(71, 553));
    EXPECT_FALSE(lettering.Meets(badge));
    EXPECT_FALSE(lettering.Meets(mark));
    // The city backgrounds (360, and the London picture that replaces it) set their name in rows
    // that start below the pictures laid over their top.
    for (int const city : {360, 707}) {
        std::string const stem = nsDataGen::StemOf(ImageFileList[city].fileName);
        float const nameTop = background.ty + background.d * nsDataGen::SpriteWordsRows(stem).top * ImageFileList[city].realSize[1];
        EXPECT_GE(nameTop, lettering.bottom) << stem;
        EXPECT_GE(nameTop, badge.bottom) << stem;
    }
}

}  // namespace
