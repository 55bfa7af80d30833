// The generated sample animations hold every segment the car-select, PIN and photo-countdown
// widgets play and every placeholder they replace.
#include "datagen/MenuWidgetAnime.h"
#include "datagen/SampleFiles.h"
#include "datagen/SpriteWords.h"
#include "seq/util/menu/rule/clGameRule1_2D.h"
#include "support/AnmSummary.h"
#include "support/SampleTree.h"

#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Frame count and the image ids of the element records.
stAnmSummary Read(int number) {
    return SummariseAnm(nsDataGen::MenuWidgetAnimation(number));
}

TEST(MenuWidgetSampleAudit, EverySegmentThePlayersStartLiesInsideItsFile) {
    struct stPlay {
        int anime;
        int start;
        int count;  // 0: to the end of the file
    };
    stPlay const plays[] = {
        // car select: dot row (opening, every step forward and back), icon, logo
        {38, 0, 30}, {38, 51, 15}, {38, 71, 15}, {38, 91, 15}, {38, 111, 15}, {38, 131, 15}, {38, 151, 15},
        {38, 171, 15}, {38, 50, 10}, {38, 70, 10}, {38, 90, 10}, {38, 110, 10}, {38, 130, 10}, {38, 150, 10},
        {38, 170, 10}, {46, 0, 30}, {46, 60, 15}, {46, 195, 15}, {46, 75, 120}, {46, 0, 60}, {46, 235, 40},
        {46, 215, 10}, {44, 0, 31}, {44, 90, 11}, {44, 200, 20}, {44, 110, 30},
        // PIN screens: guide, panel, hint, window, underbar, message line
        {35, 0, 80}, {35, 80, 60}, {35, 140, 20}, {35, 160, 20}, {103, 0, 30}, {103, 30, 120}, {103, 150, 120},
        {103, 270, 20}, {101, 0, 0}, {101, 0, 20}, {101, 20, 60}, {106, 0, 30}, {106, 30, 60}, {106, 90, 20},
        {106, 110, 60}, {105, 0, 0}, {99, 0, 0}, {99, 0, 30},
        // photo countdown
        {91, 0, 30}, {91, 30, 60},
        // car select screen: palette openings and moves, swatches, gearbox
        {38, 0, 0}, {38, 210, 30}, {38, 250, 30}, {38, 290, 30}, {38, 0, 30}, {38, 330, 30}, {38, 370, 30},
        {38, 410, 30}, {38, 450, 30}, {38, 53, 15}, {38, 173, 15}, {38, 52, 10}, {38, 172, 10}, {41, 0, 60},
        {41, 60, 15}, {41, 75, 120}, {41, 195, 15}, {41, 215, 10}, {41, 235, 40}, {94, 0, 0}, {94, 0, 20},
        {94, 20, 60}, {94, 100, 60}, {94, 80, 20}, {94, 160, 21}, {94, 180, 30}, {94, 210, 30},
        // photo shot: shutter falling, rising, the frame leaving; the rule pages
        {91, 90, 30}, {91, 120, 30}, {91, 150, 30}, {112, 0, 35}, {112, 35, 70}, {112, 105, 15}, {113, 0, 35},
        {113, 35, 70}, {113, 105, 15}, {114, 0, 35}, {114, 35, 70}, {114, 105, 15},
    };
    for (stPlay const& p : plays) {
        int const frames = Read(p.anime).frames;
        EXPECT_GT(frames, 0) << p.anime;
        EXPECT_LE(p.start + (p.count == 0 ? 1 : p.count), frames) << "animation " << p.anime << " at " << p.start;
    }
}

TEST(MenuWidgetSampleAudit, EveryReplacedPlaceholderOccursInItsFile) {
    struct stPlaceholders {
        int anime;
        std::set<int> ids;
    };
    stPlaceholders const cases[] = {
        {38, {75, 76, 77, 78, 79, 80, 81, 82}},
        {46, {413, 404, 402, 403}},
        {44, {896, 738}},
        {106, {685, 686, 687, 688, 689, 690, 691, 692, 693, 694, 695, 696}},
        {105, {582}},
        {99, {777, 1008}},
        {91, {440}},
        {41, {1338, 1306, 402, 403}},
        {112, {clGameRule1_2D::PAGE_BACKGROUND}},
    };
    for (stPlaceholders const& c : cases) {
        std::set<int> const have = Read(c.anime).images;
        for (int const id : c.ids) EXPECT_EQ(1u, have.count(id)) << "animation " << c.anime << " image " << id;
    }
}

// The first rule page swaps its background for the chosen city's: the animation may hold no other
// city's background, which would show whatever the city.
TEST(MenuWidgetSampleAudit, TheFirstRulePageHoldsOnlyTheBackgroundThePageSwaps) {
    std::set<int> const have = Read(112).images;
    for (int const background : clGameRule1_2D::COURSE_BACKGROUNDS) {
        EXPECT_EQ(background == clGameRule1_2D::PAGE_BACKGROUND ? 1u : 0u, have.count(background)) << background;
    }
}

// A screen rectangle, empty while right < left.
struct stRect {
    float left = 1e9f;
    float top = 1e9f;
    float right = -1e9f;
    float bottom = -1e9f;
    bool Empty() const { return right < left; }
    void Add(stRect const& r) {
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    bool Meets(stRect const& r) const {
        return !Empty() && !r.Empty() && left < r.right && r.left < right && top < r.bottom && r.top < bottom;
    }
};

std::vector<std::vector<stSpriteAnimeElement>> SampleFrames(int number) {
    std::ifstream in(SampleTreeRoot() + "/" + sprite_anime_data_file[number], std::ios::binary);
    return AnmFrames(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// Where an element's picture lies, relative to its animation's place.
stRect Place(stSpriteAnimeElement const& e) {
    float const w = e.a * ImageFileList[e.image].realSize[0];
    float const h = e.d * ImageFileList[e.image].realSize[1];
    return {e.tx + std::min(0.0f, w), e.ty + std::min(0.0f, h), e.tx + std::max(0.0f, w), e.ty + std::max(0.0f, h)};
}

// Every place the animation's pictures take on the screen, each placeholder the screen replaces by
// another animation standing for all that animation's places there. The faint backdrops and fading
// echoes (under half opacity) are left out: other pictures may lie over them.
std::vector<stRect> Places(int number, std::map<int, std::vector<int>> const& replaced) {
    std::map<int, stRect> nested;
    for (auto const& [placeholder, animes] : replaced) {
        for (int const anime : animes) {
            for (stRect const& r : Places(anime, {})) nested[placeholder].Add(r);
        }
    }
    std::vector<stRect> out;
    for (auto const& frame : SampleFrames(number)) {
        for (stSpriteAnimeElement const& e : frame) {
            auto const inner = nested.find(e.image);
            if (inner != nested.end()) {
                stRect const r = inner->second;
                out.push_back({e.tx + e.a * r.left, e.ty + e.d * r.top, e.tx + e.a * r.right, e.ty + e.d * r.bottom});
            } else if (e.image > 1 && e.mul[3] >= 128) {
                out.push_back(Place(e));
            }
        }
    }
    return out;
}

// The select menu draws its PIN invitation over car select and stage select until a PIN is
// entered: it lies clear of both screens' pictures, the car's name, the car icons and the city's
// picture and tiles among them.
TEST(MenuWidgetSampleAudit, ThePinInvitationLiesClearOfTheSelectScreensPictures) {
    constexpr int INVITATION = 47;
    stRect invitation;
    for (stRect const& r : Places(INVITATION, {})) invitation.Add(r);
    ASSERT_FALSE(invitation.Empty());
    EXPECT_TRUE(invitation.left >= 0.0f && invitation.top >= 0.0f && invitation.right <= 1360.0f && invitation.bottom <= 768.0f);
    struct stScreenAnime {
        char const* what;
        int anime;
        std::map<int, std::vector<int>> replaced;
    };
    stScreenAnime const screens[] = {
        {"car name", 44, {}},
        {"car icons and colour swatches", 38, {{75, {46, 41}}, {76, {46, 41}}, {77, {46, 41}}, {78, {46, 41}},
                                               {79, {46, 41}}, {80, {46, 41}}, {81, {46, 41}}, {82, {46, 41}}}},
        {"gearbox", 94, {}},
        {"countdown", 56, {{75, {61}}}},
        {"city picture", 51, {}},
        {"city name", 54, {}},
        {"city tiles", 48, {{77, {55}}, {78, {55}}, {79, {55}}, {80, {55}}}},
    };
    for (stScreenAnime const& screen : screens) {
        std::vector<stRect> const places = Places(screen.anime, screen.replaced);
        EXPECT_FALSE(places.empty()) << screen.what;
        for (stRect const& r : places) {
            EXPECT_FALSE(invitation.Meets(r)) << "the " << screen.what << " at (" << r.left << ", " << r.top << ") to ("
                                              << r.right << ", " << r.bottom << ")";
            if (invitation.Meets(r)) break;
        }
    }
}

// The second and third rule pages (animations 113 and 114) lay their message and icon along the top
// of the page's background: at every frame once the pictures are in, both stay inside the page's
// frame, and the icon lies right of the message's words.
TEST(MenuWidgetSampleAudit, TheRulePagesMessageAndIconStandInsideThePageWithTheirWordsApart) {
    constexpr float PAGE_FRAME = 6.0f;  // the frame's width on a 1024 x 512 picture
    for (int const anime : {113, 114}) {
        auto const frames = AnmFrames(nsDataGen::MenuWidgetAnimation(anime));
        ASSERT_GE(frames.size(), 105u) << anime;
        for (std::size_t f = 35; f < 105; ++f) {
            ASSERT_EQ(3u, frames[f].size()) << anime << " " << f;
            stRect const page = Place(frames[f][0]);
            stSpriteAnimeElement const& message = frames[f][1];
            stSpriteAnimeElement const& icon = frames[f][2];
            for (stSpriteAnimeElement const& e : {message, icon}) {
                stRect const r = Place(e);
                EXPECT_TRUE(r.left >= page.left + PAGE_FRAME && r.top >= page.top + PAGE_FRAME &&
                            r.right <= page.right - PAGE_FRAME && r.bottom <= page.bottom - PAGE_FRAME)
                    << anime << " frame " << f << ": " << e.image << " at (" << r.left << ", " << r.top << ") to (" << r.right
                    << ", " << r.bottom << ")";
            }
            std::string const stem = nsDataGen::StemOf(ImageFileList[message.image].fileName);
            float const wordsRight =
                message.tx + message.a * nsDataGen::SpriteWordsColumns(stem).right * ImageFileList[message.image].realSize[0];
            EXPECT_LE(wordsRight, icon.tx) << anime << " frame " << f;
        }
    }
}

}  // namespace
