// The sample tree's data for the dress-up, entry-list and attract widgets: every segment those
// widgets play lies inside its generated animation, every placeholder they replace occurs in it,
// and the attract sheet's frames lie inside the movies they follow.
#include "attract_console/clAttractConsole.h"
#include "data/anime/sprite_anime_data.h"
#include "datagen/DressUpListAttractSample.h"
#include "seq/util/menu/dress_up/clDressUpTitle.h"
#include "seq/util/menu/dress_up/clEquipIcon.h"
#include "seq/util/menu/racer_list/clRacerIcon.h"
#include "support/SampleTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// What the audit needs of an .anm file: its frame count and the image ids of its elements.
struct stAnm {
    // Stays false until ReadAnm has passed every size check, so images may be trusted only when
    // this is true.
    bool ok = false;
    int frames = 0;
    std::set<int> images;
};

// Builds the value from the highest byte down, so the file's order is little-endian: bytes 10 01
// 00 00 (hex) give 0x110, or 272. The cast to an unsigned byte stops a byte of 0x80 or more from
// spreading its sign over the bits above it. The caller must make sure that four bytes follow at.
std::int32_t I32(std::string const& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

// Takes the layout as an 8-byte header that starts with the frame count, 8 bytes per frame, then
// 64-byte records to the end of the file. A file that cannot be opened reads as empty and comes
// back with ok false and 0 frames.
stAnm ReadAnm(std::string const& root, int number) {
    std::ifstream in(root + "/" + sprite_anime_data_file[number], std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stAnm anm;
    if (bytes.size() < 8) return anm;
    anm.frames = I32(bytes, 0);
    // With 2 frames the records start at 8 + 16 = 24, so a file of 152 bytes holds (152 - 24) / 64
    // = 2 of them. A negative count is taken as 0 here because the cast would turn it into a huge
    // size.
    std::size_t const records = 8 + 8 * static_cast<std::size_t>(anm.frames > 0 ? anm.frames : 0);
    if (anm.frames <= 0 || records > bytes.size() || (bytes.size() - records) % 64 != 0) return anm;
    // The image id is the first field of a record. The remainder test above keeps the last read
    // inside the file.
    for (std::size_t at = records; at < bytes.size(); at += 64) anm.images.insert(I32(bytes, at));
    anm.ok = true;
    return anm;
}

struct stSegment {
    int anime;
    int start;
    int count;  // 0: to the end
};

std::vector<stSegment> PlayedSegments() {
    std::vector<stSegment> out;
    for (clEquipIcon::stSegment const* table : {clEquipIcon::CONSTRUCTION, clEquipIcon::APPEAR, clEquipIcon::FORWARD,
                                                clEquipIcon::BACKWARD, clEquipIcon::DECIDE}) {
        // Each of the five tables is indexed by display, so each must hold DISPLAYS rows.
        for (int p = 0; p < clEquipIcon::DISPLAYS; ++p) out.push_back({66, table[p].start, table[p].count});
    }
    out.push_back({66, clEquipIcon::IDLE.start, clEquipIcon::IDLE.count});
    // Bare numbers here are copies: when a widget's segment changes, its row must change too, or
    // the test goes on checking the old one.
    out.insert(out.end(), {{67, 0, 0}, {68, 0, 160}, {68, 240, 60}, {85, 0, 30}, {85, 100, 80}, {86, 0, 30},
                           {86, clRacerIcon::STILL_FRAME, 1}, {87, 0, 120}, {1, 0, 0}, {2, 0, 0},
                           {4, 0, clAttractMovie2::PLAY_FRAMES}});
    // The award screen's title segments and the sparkle's five pieces.
    out.insert(out.end(), {{68, 160, 20}, {68, 180, 60}, {68, 300, 60}, {68, 350, 60}, {67, 1, 240}, {67, 240, 240},
                           {67, 480, 240}, {67, 720, 240}, {67, 960, 240}});
    return out;
}

TEST(DressUpListAttractSample, EverySegmentTheWidgetsPlayLiesInsideItsAnimation) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    for (stSegment const& s : PlayedSegments()) {
        stAnm const anm = ReadAnm(root, s.anime);
        ASSERT_TRUE(anm.ok) << s.anime;
        // An open-ended segment is measured from the file, so it meets the upper bound below by
        // definition; only the check for a positive count can fail for it.
        int const count = s.count != 0 ? s.count : anm.frames - s.start;
        EXPECT_GT(count, 0) << s.anime << " " << s.start;
        // The last frame played is start + count - 1, so equality is allowed: 350 + 60 needs 410
        // frames in animation 68.
        EXPECT_LE(s.start + count, anm.frames) << s.anime << " " << s.start << "+" << s.count;
    }
}

TEST(DressUpListAttractSample, EveryPlaceholderTheWidgetsReplaceOccursInItsAnimation) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    struct stCase {
        int anime;
        std::vector<int> placeholders;
    };
    std::vector<int> equip = {clEquipIcon::DOT_PLACEHOLDER, clEquipIcon::NEW_PLACEHOLDERS[0],
                              clEquipIcon::NEW_PLACEHOLDERS[1]};
    equip.insert(equip.end(), std::begin(clEquipIcon::LABEL_PLACEHOLDERS), std::end(clEquipIcon::LABEL_PLACEHOLDERS));
    for (stCase const& c :
         {stCase{66, equip},
          stCase{68, {clDressUpTitle::TITLE_PLACEHOLDER, clDressUpTitle::TITLE_ADD_PLACEHOLDER,
                      clDressUpTitle::PARTS_PLACEHOLDER, clDressUpTitle::PARTS_ADD_PLACEHOLDER}},
          stCase{86, {clRacerIcon::SHADE_PLACEHOLDER, clRacerIcon::CAR_PLACEHOLDER}},
          stCase{1, std::vector<int>(std::begin(clAttractMovie1::PLACEHOLDERS), std::end(clAttractMovie1::PLACEHOLDERS))},
          stCase{4, {clAttractMovie2::BACKGROUND_PLACEHOLDER}}}) {
        stAnm const anm = ReadAnm(root, c.anime);
        ASSERT_TRUE(anm.ok) << c.anime;
        for (int const id : c.placeholders) {
            // The images are a set, so the count is 1 however many elements or frames use the id.
            EXPECT_EQ(1u, anm.images.count(id)) << "animation " << c.anime << " lacks " << id;
        }
    }
}

TEST(DressUpListAttractSample, TheAttractSheetsFramesLieInsideTheMoviesTheyFollow) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    // Set before the console is built, so that relative paths resolve in the tree, and restored
    // only after the console is gone. The root is still used below and must resolve from here as
    // well.
    ScopedWorkingDirectory const here(root);
    clAttractConsole const console;
    // ok is not asked for: a file too short for its header gives 0 frames, and then each upper
    // bound below fails.
    int const movie1 = ReadAnm(root, clAttractMovie1::ANIME).frames;
    int last = 0;
    for (int slot = 0; slot < clAttractConsole::EFFECTS; ++slot) {
        int const frame = console.m_se_frames[static_cast<std::size_t>(slot)];
        EXPECT_EQ(nsDataGen::ATTRACT_SE_FRAMES[slot], frame);
        EXPECT_GT(frame, last) << slot;  // rising, so that each plays
        EXPECT_LT(frame, movie1) << slot;
        last = frame;
    }
    // Voices rise on their own, independent of the effects.
    last = 0;
    for (int slot = 0; slot < clAttractConsole::VOICES; ++slot) {
        int const frame = console.m_voice_frames[static_cast<std::size_t>(slot)];
        EXPECT_EQ(nsDataGen::ATTRACT_VOICE_FRAMES[slot], frame);
        EXPECT_GT(frame, last) << slot;
        // The bound changes with the movie but last is not reset, so the second movie's first
        // voice must also have a higher frame number than the first movie's last one.
        EXPECT_LT(frame, slot < clAttractConsole::MOVIE1_VOICES ? movie1 : clAttractMovie2::PLAY_FRAMES) << slot;
        last = frame;
    }
    EXPECT_EQ(nsDataGen::ATTRACT_FADE_FRAME, console.GetBGMFadeFrame());
    EXPECT_LT(console.GetBGMFadeFrame(), clAttractMovie2::PLAY_FRAMES);
    EXPECT_FLOAT_EQ(1500.0f, console.GetBGMFadeTime());
}

}  // namespace
