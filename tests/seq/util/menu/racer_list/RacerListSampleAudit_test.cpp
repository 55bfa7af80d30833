// The generated sample animations of the entry list show a player words only where the list has
// words to show: the cards and backings are wordless panels, the "you" label stands on the
// player's own icon alone, the title's photo panel stands where no icon covers it, and no picture
// reads its own image-table name.
#include "datagen/DressUpListAttractSample.h"
#include "datagen/SampleFiles.h"
#include "datagen/SpriteWords.h"

#include "data/sprite/sprite_data.h"
#include "seq/entry_list/cl2DMenuForCarDisp.h"
#include "seq/util/menu/racer_list/clRacerIcon.h"
#include "seq/util/menu/racer_list/clRacerShutter.h"
#include "seq/util/menu/racer_list/clRacerTitle.h"
#include "support/AnmSummary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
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

// A picture's box on the layer, [left, right) x [top, bottom).
struct stArea {
    float left;
    float top;
    float right;
    float bottom;
    bool Meets(stArea const& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

std::ostream& operator<<(std::ostream& out, stArea const& a) {
    return out << "[" << a.left << ", " << a.top << ") - (" << a.right << ", " << a.bottom << ")";
}

using nsSeqWaitRivalCarAndEntryList::cl2DMenuForCarDisp;

// Where an icon's element lands once the title's dot hangs the icon (the list's layouts neither
// turn nor mirror); the photo placeholder shows a racer's photo, of the photo's size.
stArea OnLayer(stSpriteAnimeElement const& e, stSpriteAnimeElement const& dot) {
    int const shown = e.image == cl2DMenuForCarDisp::PHOTO_PLACEHOLDER ? cl2DMenuForCarDisp::FIRST_PHOTO : e.image;
    float const left = dot.tx + dot.a * e.tx;
    float const top = dot.ty + dot.d * e.ty;
    return {left, top, left + dot.a * e.a * ImageFileList[shown].realSize[0],
            top + dot.d * e.d * ImageFileList[shown].realSize[1]};
}

constexpr int TITLE_PHOTO_PANEL = 243;  // sel_list_photo

bool IsDot(int image) {
    return image >= cl2DMenuForCarDisp::FIRST_DOT && image < cl2DMenuForCarDisp::FIRST_DOT + cl2DMenuForCarDisp::SLOT_COUNT;
}

// The icons are composited over the title: a panel of the title that an icon's picture meets lies
// behind that icon. The frames the list shows: the own icon's loop and the others' still frame.
TEST(RacerListSampleAudit, NoRacerIconLiesOverTheTitlesPhotoPanel) {
    auto const title = Frames(clRacerTitle::ANIME);
    auto const icon = Frames(clRacerIcon::ANIME);
    ASSERT_GT(icon.size(), static_cast<std::size_t>(clRacerIcon::STILL_FRAME));
    std::vector<std::size_t> shownIconFrames(30);
    for (std::size_t f = 0; f < shownIconFrames.size(); ++f) shownIconFrames[f] = f;
    shownIconFrames.push_back(clRacerIcon::STILL_FRAME);
    // The icon's placeholders that draw nothing themselves: the car's shade and the car.
    std::set<int> const undrawn = {clRacerIcon::SHADE_PLACEHOLDER, clRacerIcon::CAR_PLACEHOLDER};
    int panels = 0;
    std::map<std::string, std::string> covers;  // "slot s, icon image i": the first title frame it covers
    for (std::size_t t = 0; t < title.size(); ++t) {
        for (stSpriteAnimeElement const& panel : title[t]) {
            if (panel.image != TITLE_PHOTO_PANEL) continue;
            ++panels;
            stSpriteAnimeElement const layer;
            stArea const photo = OnLayer(panel, layer);
            for (stSpriteAnimeElement const& dot : title[t]) {
                if (!IsDot(dot.image)) continue;
                for (std::size_t const f : shownIconFrames) {
                    for (stSpriteAnimeElement const& e : icon[f]) {
                        stArea const drawn = OnLayer(e, dot);
                        std::string const what = "slot " + std::to_string(dot.image - cl2DMenuForCarDisp::FIRST_DOT) +
                                                 ", icon image " + std::to_string(e.image);
                        if (undrawn.count(e.image) != 0 || !drawn.Meets(photo) || covers.count(what) != 0) continue;
                        std::ostringstream where;
                        where << "title frame " << t << ": at " << drawn << " over the panel at " << photo;
                        covers[what] = where.str();
                    }
                }
            }
        }
    }
    EXPECT_EQ(static_cast<int>(title.size()), panels) << "the panel shows on every frame of the title";
    for (auto const& cover : covers) ADD_FAILURE() << cover.first << ", " << cover.second;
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
