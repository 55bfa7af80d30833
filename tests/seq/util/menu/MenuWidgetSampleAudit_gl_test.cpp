// The generated sample animations hold every segment the car-select, PIN and photo-countdown
// widgets play and every placeholder they replace.
#include "datagen/MenuWidgetAnime.h"
#include "seq/util/menu/rule/clGameRule1_2D.h"
#include "support/AnmSummary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

}  // namespace
