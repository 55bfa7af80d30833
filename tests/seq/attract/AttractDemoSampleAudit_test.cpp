// The generated overlay animations hold every frame range the attract replay plays: the icon
// animation (the overlay's icon and both rival icons, opening and closing) and the second movie,
// and the sample parameter sheet gives the replay its fade.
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

}  // namespace
