// The generated overlay animations hold every frame range the attract replay plays: the icon
// animation (the overlay's icon and both rival icons, opening and closing) and the second movie,
// and the sample parameter sheet gives the replay its fade; the entry list's shutter, which the
// same generator writes, opens again in the part the race plays.
#include "datagen/DressUpListAttractSample.h"

#include "seq/attract/clSeqAttractDemoThread.h"
#include "support/AnmSummary.h"

#include <gtest/gtest.h>

namespace {

stAnmSummary Read(int number) {
    for (nsDataGen::stSampleAnime const& anime : nsDataGen::DressUpListAttractAnimes()) {
        if (anime.number == number) return SummariseAnm(anime.bytes);
    }
    return {};
}

TEST(AttractDemoSampleAudit, EveryRangeTheReplayPlaysLiesInsideItsFile) {
    using Page = clSeqAttractDemoThread;
    struct stPlay {
        int anime;
        int start;
        int count;
    };
    stPlay const plays[] = {
        {2, Page::CONSOLE_ICON_OPEN, Page::CONSOLE_ICON_FRAMES},
        {2, Page::CONSOLE_ICON_CLOSE, Page::CONSOLE_ICON_FRAMES},
        {2, Page::RIVAL_ICON_OPEN_RIGHT, Page::RIVAL_ICON_FRAMES},
        {2, Page::RIVAL_ICON_OPEN_LEFT, Page::RIVAL_ICON_FRAMES},
        {2, Page::RIVAL_ICON_CLOSE_RIGHT, Page::RIVAL_ICON_FRAMES},
        {2, Page::RIVAL_ICON_CLOSE_LEFT, Page::RIVAL_ICON_FRAMES},
        {4, 0, 200},  // the second movie, played whole
    };
    for (stPlay const& p : plays) {
        int const frames = Read(p.anime).frames;
        EXPECT_LE(p.start + p.count, frames) << "animation " << p.anime << " at " << p.start;
    }
    EXPECT_GE(Read(2).frames, 591);
    EXPECT_GE(Read(4).frames, 200);
    EXPECT_GT(Page::MOVIE2_FADE_FRAME, Page::MOVIE2_REPLAY_END);
    EXPECT_LT(Page::MOVIE2_FADE_FRAME, Read(4).frames) << "the fade starts inside the second movie";
    EXPECT_EQ(1u, Read(2).images.count(708));
    EXPECT_LE(nsDataGen::ATTRACT_FADE_FRAME, Page::MOVIE2_FADE_FRAME) << "the music fades before the screen";
}

// The entry list closes the shutter over frames 0 to 119 and holds it; the race plays it from 120
// to the end and then hides it: from its closed panels the shutter opens, its last frame leaves
// no panel on the 1360-wide screen, and none of the count-down is covered once it has gone.
TEST(AttractDemoSampleAudit, TheRacesPartOfTheEntryListsShutterOpensFromWhereItClosed) {
    std::string bytes;
    for (nsDataGen::stSampleAnime const& anime : nsDataGen::DressUpListAttractAnimes()) {
        if (anime.number == 87) bytes = anime.bytes;
    }
    std::vector<std::vector<stSpriteAnimeElement>> const frames = AnmFrames(bytes);
    ASSERT_GT(frames.size(), 121u);
    float const panel = 512.0f;  // the width of either half
    auto left = [&](std::size_t f) { return frames[f].at(0).tx; };
    auto right = [&](std::size_t f) { return frames[f].at(1).tx; };
    // Closed: the halves meet in the middle at the entry list's last frame and the race's first.
    for (std::size_t f : {std::size_t{119}, std::size_t{120}}) {
        EXPECT_FLOAT_EQ(680.0f, left(f) + panel) << f;
        EXPECT_FLOAT_EQ(680.0f, right(f)) << f;
    }
    for (std::size_t f = 121; f < frames.size(); ++f) {
        EXPECT_LE(left(f), left(f - 1)) << f;
        EXPECT_GE(right(f), right(f - 1)) << f;
    }
    EXPECT_LE(left(frames.size() - 1) + panel, 0.0f) << "the left half still on the screen";
    EXPECT_GE(right(frames.size() - 1), 1360.0f) << "the right half still on the screen";
}

}  // namespace
