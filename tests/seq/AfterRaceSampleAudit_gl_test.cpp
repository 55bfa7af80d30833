// The generated sample tree holds every segment the screens after a race play and every picture
// they replace, and cue frames that sound within the animations they belong to.
#include "common/clCSVObject.h"
#include "data/anime/sprite_anime_data.h"
#include "seq/clSeqNitroInfoToPinRegisterThread.h"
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

TEST(AfterRaceSampleAudit, EverySegmentTheScreensPlayLiesInsideItsFile) {
    struct stPlay {
        int anime;
        int start;
        int count;
    };
    stPlay const plays[] = {
        // nitro information and its explosion (played whole)
        {80, 0, 480}, {78, 0, 120},
        // PIN offer: entry, resting, moving away and deciding on yes and on no
        {82, 0, 30}, {82, 30, 120}, {82, 160, 120}, {82, 150, 10}, {82, 280, 10}, {82, 300, 40}, {82, 340, 40},
        // photo consent: opening, idle, moving and deciding on YES and on NO
        {93, 0, 20}, {93, 20, 119}, {93, 150, 120}, {93, 270, 11}, {93, 140, 11}, {93, 290, 40}, {93, 330, 40},
    };
    for (stPlay const& p : plays) {
        int const frames = Read(p.anime).frames;
        EXPECT_GT(frames, 0) << p.anime;
        EXPECT_LE(p.start + p.count, frames) << "animation " << p.anime << " at " << p.start;
    }
    EXPECT_EQ(480, Read(80).frames);
    EXPECT_EQ(120, Read(78).frames);
}

TEST(AfterRaceSampleAudit, EveryReplacedPictureOccursInItsFile) {
    std::set<int> const nitro = Read(80).images;
    for (int const id : clSeqNitroInfoToPinRegisterThread::img_rep_base_id) EXPECT_EQ(1u, nitro.count(id)) << id;
    EXPECT_EQ(1u, Read(93).images.count(375)) << "the photo's placeholder";
}

TEST(AfterRaceSampleAudit, TheNitroCuesSoundWithinTheirAnimations) {
    clCSVObject sheet(SampleTreeRoot() + "/data/csv/adjust_2d/menu_param.csv");
    ASSERT_TRUE(sheet.isOpen());
    int const row = sheet.getColumnNo("GetNitro");
    int const column = sheet.getRowNo("se01");
    ASSERT_GE(row, 0);
    ASSERT_GE(column, 0);
    int last = 0;
    for (int i = 0; i < clSeqNitroInfoToPinRegisterThread::CUE_COUNT; ++i) {
        int const cue = sheet.getCellInt(static_cast<unsigned>(column + i), static_cast<unsigned>(row));
        // The nitro animation's cues sound past their frame, the explosion's at it; each pass
        // starts from 0 and takes only rising frames.
        bool const nitro = i < clSeqNitroInfoToPinRegisterThread::NITRO_CUES;
        if (i == clSeqNitroInfoToPinRegisterThread::NITRO_CUES) last = 0;
        EXPECT_GT(cue, last) << "cue " << i;
        EXPECT_LT(cue, nitro ? 479 : 120) << "cue " << i;
        last = cue;
    }
}

}  // namespace
