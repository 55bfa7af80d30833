// The generated sample animations of the entry list show a player words only where the list has
// words to show: the cards and backings are wordless panels, the "you" label stands on the
// player's own icon alone, and no picture reads its own image-table name.
#include "datagen/DressUpListAttractSample.h"
#include "datagen/SampleFiles.h"
#include "datagen/SpriteWords.h"

#include "data/sprite/sprite_data.h"
#include "seq/util/menu/racer_list/clRacerIcon.h"
#include "seq/util/menu/racer_list/clRacerShutter.h"
#include "seq/util/menu/racer_list/clRacerTitle.h"
#include "support/AnmSummary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::vector<stSpriteAnimeElement>> Frames(int number) {
    for (nsDataGen::stSampleAnime const& anime : nsDataGen::DressUpListAttractAnimes()) {
        if (anime.number == number) return AnmFrames(anime.bytes);
    }
    return {};
}

std::string Stem(int image) {
    return nsDataGen::StemOf(ImageFileList[image].fileName);
}

// A file name read as words: its tokens after the prefix, upper case ("sel_list_title_bk" reads
// "LIST TITLE BK").
std::string NameAsWords(std::string const& stem) {
    std::string words;
    std::string const tail = stem.substr(stem.find('_') + 1);
    for (char const c : tail) words += c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return words;
}

// The icon's placeholders the list fills itself: the photo, the car's shade and the car.
std::set<int> const ICON_PLACEHOLDERS = {375, clRacerIcon::SHADE_PLACEHOLDER, clRacerIcon::CAR_PLACEHOLDER};

TEST(RacerListSampleAudit, AnotherRacersStillIconCarriesNoWords) {
    auto const frames = Frames(clRacerIcon::ANIME);
    ASSERT_GT(frames.size(), static_cast<std::size_t>(clRacerIcon::STILL_FRAME));
    for (stSpriteAnimeElement const& e : frames[clRacerIcon::STILL_FRAME]) {
        if (ICON_PLACEHOLDERS.count(e.image) != 0) continue;
        EXPECT_NE(nsDataGen::enSpriteShape::Words, nsDataGen::SpriteShape(Stem(e.image)))
            << e.image << " " << Stem(e.image) << " reads \"" << nsDataGen::SpriteWords(Stem(e.image)) << "\"";
    }
}

TEST(RacerListSampleAudit, TheOwnIconsLoopingFramesCarryTheYouLabel) {
    auto const frames = Frames(clRacerIcon::ANIME);
    ASSERT_GE(frames.size(), 30u);
    for (std::size_t f = 0; f < 30; ++f) {
        bool you = false;
        for (stSpriteAnimeElement const& e : frames[f]) you = you || nsDataGen::SpriteWords(Stem(e.image)) == "YOU";
        EXPECT_TRUE(you) << f;
    }
}

// The list's own pictures; the icon's placeholders never show as they are.
TEST(RacerListSampleAudit, NoPictureOfTheListReadsItsOwnFileName) {
    for (int const anime : {clRacerTitle::ANIME, clRacerIcon::ANIME, clRacerShutter::ANIME}) {
        std::set<int> seen;
        for (auto const& frame : Frames(anime)) {
            for (stSpriteAnimeElement const& e : frame) seen.insert(e.image);
        }
        ASSERT_FALSE(seen.empty()) << anime;
        for (int const image : seen) {
            std::string const stem = Stem(image);
            if (ICON_PLACEHOLDERS.count(image) != 0 || nsDataGen::SpriteShape(stem) != nsDataGen::enSpriteShape::Words) continue;
            EXPECT_NE(NameAsWords(stem), nsDataGen::SpriteWords(stem)) << anime << ": " << image << " " << stem;
        }
    }
}

}  // namespace
