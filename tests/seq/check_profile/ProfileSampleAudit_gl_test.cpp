// The generated sample animations of the profile screen hold every segment it plays and every
// placeholder it replaces: the frame animation's intro, loop and exit, and the photo animation
// with the photo and badge placeholders.
#include "data/anime/sprite_anime_data.h"
#include "support/SampleTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

std::int32_t Int(std::string const& bytes, std::size_t at) {
    std::uint8_t b[4] = {0, 0, 0, 0};
    if (at + 4 <= bytes.size()) std::memcpy(b, bytes.data() + at, 4);
    return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

struct stFile {
    int frames = 0;
    std::set<int> images;
};

// Frame count and the image ids of the element records (64 bytes each, after the frame table).
stFile Read(int number) {
    std::ifstream in(SampleTreeRoot() + "/" + sprite_anime_data_file[number], std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stFile file;
    file.frames = Int(bytes, 0);
    std::size_t const records = 8 + 8 * static_cast<std::size_t>(file.frames);
    for (std::size_t at = records; at + 64 <= bytes.size(); at += 64) file.images.insert(Int(bytes, at));
    return file;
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
