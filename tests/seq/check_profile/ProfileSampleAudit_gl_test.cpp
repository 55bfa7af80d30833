// The generated sample animations of the profile screen hold every segment it plays and every
// placeholder it replaces: the frame animation's intro, loop and exit, and the photo animation
// with the photo and badge placeholders.
#include "data/anime/sprite_anime_data.h"
#include "support/AnmSummary.h"
#include "support/SampleTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// The generated file of animation `number` in the sample tree.
stAnmSummary Read(int number) {
    std::ifstream in(SampleTreeRoot() + "/" + sprite_anime_data_file[number], std::ios::binary);
    return SummariseAnm(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

TEST(ProfileSampleAudit, EverySegmentTheProfilePlaysLiesInsideItsFile) {
    struct stPlay {
        int anime;
        int start;
        int count;
    } const plays[] = {{37, 0, 20}, {37, 20, 60}, {37, 80, 20}, {21, 0, 1}};
    for (stPlay const& p : plays) {
        int const frames = Read(p.anime).frames;
        EXPECT_GT(frames, 0) << p.anime;
        EXPECT_LE(p.start + p.count, frames) << "animation " << p.anime << " at " << p.start;
    }
}

TEST(ProfileSampleAudit, ThePhotoAnimationHoldsThePhotoAndBadgePlaceholders) {
    std::set<int> const have = Read(21).images;
    EXPECT_EQ(1u, have.count(375)) << "the photo";
    EXPECT_EQ(1u, have.count(458)) << "the badge";
}

}  // namespace
