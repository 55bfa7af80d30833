// The generated sample animations of the common menu widgets and the credit console: every
// segment the widgets play lies inside its file, and every placeholder they replace is in it,
// on the frames where they replace it.
#include "common/stSpriteAnimeHeader.h"
#include "toolkit/BuildPaths.h"
#include "data/anime/sprite_anime_data.h"
#include "datagen/DataGenerator.h"
#include "datagen/SampleFiles.h"
#include "datagen/SpritePicture.h"
#include "datagen/SpriteWords.h"
#include "data/sprite/sprite_data.h"
#include "seq/util/menu/common/clCoin2D.h"
#include "seq/util/menu/common/clCredit2D.h"
#include "seq/util/menu/common/clLink2D.h"
#include "seq/util/menu/common/clOperationManual.h"
#include "seq/util/menu/common/clTimeCount.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The animations alone, written by their two steps (the default files, then these widgets').
std::string AnimationTreeRoot() {
    // The static makes the generation run once per process, and all tests share its result. The
    // directory lives until the program ends. If a step fails, the pointer stays null and is not
    // retried, so later calls return the empty string too.
    static std::unique_ptr<TempDir> const dir = [] {
        auto made = std::make_unique<TempDir>();
        nsDataGen::stContext const context{made->path(), GAME_ASSET_DIR};
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            if ((step.name == "anime" || step.name == "menu_common_samples") && !step.run(context)) {
                return std::unique_ptr<TempDir>();
            }
        }
        return made;
    }();
    return dir ? dir->path() : std::string();
}

// One generated animation read back from disk, for asking which images a frame holds and where. A
// failed attach is only recorded, so a test has to assert ok() before it reads frames.
class clSampleAnimation {
public:
    explicit clSampleAnimation(int number) {
        std::ifstream in(AnimationTreeRoot() + "/" + sprite_anime_data_file[number], std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::string reason;
        m_ok = m_header.attach(reinterpret_cast<std::uint8_t const*>(m_bytes.data()), m_bytes.size(), &reason);
    }
    bool ok() const { return m_ok; }
    int frames() const { return m_header.getFrames(); }
    // A set, so an image placed several times in a frame appears once; the callers ask only
    // whether it is there.
    std::set<int> imagesOf(int frame) const {
        std::set<int> images;
        stSpriteAnimeFrame const f = m_header.getIndex(frame);
        for (int k = 0; k < f.count; ++k) {
            images.insert(m_header.getData(frame, k).image);
        }
        return images;
    }
    // The frame's element of the image (image 0 when the frame has none).
    stSpriteAnimeElement element(int frame, int image) const {
        stSpriteAnimeFrame const f = m_header.getIndex(frame);
        for (int k = 0; k < f.count; ++k) {
            if (m_header.getData(frame, k).image == image) return m_header.getData(frame, k);
        }
        return stSpriteAnimeElement{};
    }

private:
    // Kept as a member so that the bytes given to attach() stay in place for as long as the header
    // is used.
    std::string m_bytes;
    stSpriteAnimeHeader m_header;
    bool m_ok = false;
};

TEST(MenuCommonSamples, EverySegmentTheWidgetsPlayLiesInsideItsFile) {
    ASSERT_FALSE(AnimationTreeRoot().empty());
    struct stSegment {
        int anime;
        int start;
        int count;  // 0: the whole file
    };
    // The starts and lengths are written out here and not taken from the widgets, so a widget that
    // changes its segments needs its entry changed as well. The highest guide segment, 240 + 20,
    // needs a file of at least 260 frames.
    stSegment const played[] = {
        {clOperationManual::ANIME, 0, 80},   {clOperationManual::ANIME, 80, 120},
        {clOperationManual::ANIME, 200, 20}, {clOperationManual::ANIME, 220, 20},
        {clOperationManual::ANIME, 240, 20}, {clTimeCount::ANIME, 0, 60},
        {clTimeCount::ANIME, 0, 50},         {clTimeCount::FRAME_ANIME, 0, 90},
        {clTimeCount::FRAME_ANIME, 110, 30}, {47, 0, 0},
        {59, 0, 0},                          {clCredit2D::ANIME, 0, 1},
        {clCredit2D::ANIME, 1, 1},           {clCredit2D::ANIME, 2, 1},
        {clCoin2D::ANIME, 0, 120},           {clCoin2D::ANIME, 120, 120},
        {clCoin2D::ANIME, 240, 120},         {clLink2D::ANIME, 0, 120},
        {clLink2D::ANIME, 120, 120},         {72, 0, 0},
        {73, 0, 0},
    };
    for (stSegment const& s : played) {
        clSampleAnimation const anime(s.anime);
        ASSERT_TRUE(anime.ok()) << s.anime;
        EXPECT_LE(s.start + s.count, anime.frames()) << s.anime << " at " << s.start;
        // Needed for the whole-file entries: with start and count 0, an empty file would pass the
        // check above, since 0 <= 0.
        EXPECT_GT(anime.frames(), s.start) << s.anime << " at " << s.start;
    }
}

// The countdown's tens and ones lie a digit apart in every frame, normal and warning alike: a
// digit fills most of its picture, and closer places run the two into one unreadable glyph.
TEST(MenuCommonSamples, TheCountdownsTensAndOnesDoNotRunIntoEachOther) {
    clSampleAnimation const count(clTimeCount::ANIME);
    ASSERT_TRUE(count.ok());
    float const side = 128.0f;  // the digit pictures' size
    struct stDigits {
        int tens;
        int ones;
    };
    // Each pair is tested in every frame of the file, not just in the frames where it is the
    // visible one, so both must be present throughout.
    for (stDigits const pair : {stDigits{107, 111}, stDigits{114, 110}}) {
        for (int f = 0; f < count.frames(); ++f) {
            stSpriteAnimeElement const tens = count.element(f, pair.tens);
            stSpriteAnimeElement const ones = count.element(f, pair.ones);
            // element() returns image 0 when the frame lacks the picture; without these two checks
            // the distances would be computed from an empty element.
            ASSERT_EQ(tens.image, pair.tens) << f;
            ASSERT_EQ(ones.image, pair.ones) << f;
            // The required gap shrinks with the picture: at scale 1 it is 0.75 * 128 = 96 pixels,
            // at scale 0.5 it is 48. It is measured between left edges, so the full picture width
            // is added below to find where the ones end.
            EXPECT_GE(ones.tx - tens.tx, 0.75f * side * tens.a) << "digits " << pair.tens << " and " << pair.ones << " frame " << f;
            EXPECT_LE(ones.tx + side * ones.a, 1360.0f) << "the ones leave the screen, frame " << f;
        }
    }
}

TEST(MenuCommonSamples, EveryReplacedPlaceholderIsOnTheFramesWhereItIsReplaced) {
    ASSERT_FALSE(AnimationTreeRoot().empty());
    struct stPlaceholder {
        int anime;
        int first;
        int last;
        std::vector<int> images;
    };
    std::vector<int> countdown;
    for (int fill : clTimeCount::PAIR_FILL) {
        countdown.push_back(fill);
        // An outline lies as far from OUTLINE_FIRST as its fill lies from FILL_FIRST, so one table
        // of fills gives both pictures of each digit.
        countdown.push_back(fill + clTimeCount::OUTLINE_FIRST - clTimeCount::FILL_FIRST);
    }
    // First and last are inclusive, so the countdown's 60 frames are 0 to 59. The pictures depend
    // on the segment: the coin display needs only its units in frames 0 to 119 but tens and units
    // from 120 on, and the credit display needs four pictures in frame 0 and six in frame 2.
    stPlaceholder const placeholders[] = {
        {clTimeCount::ANIME, 0, 59, countdown},
        {clTimeCount::FRAME_ANIME, 0, 139, {clTimeCount::FRAME_PLACEHOLDER}},
        {clCredit2D::ANIME, 0, 0, {642, 643, 644, 645}},
        {clCredit2D::ANIME, 2, 2, {642, 643, 644, 645, 646, 647}},
        {clCoin2D::ANIME, 0, 119, {clCoin2D::UNITS}},
        {clCoin2D::ANIME, 120, 239, {clCoin2D::TENS, clCoin2D::UNITS}},
        {clLink2D::ANIME, 0, 119, {clLink2D::COUNT_PICTURE}},
    };
    for (stPlaceholder const& p : placeholders) {
        clSampleAnimation const anime(p.anime);
        ASSERT_TRUE(anime.ok()) << p.anime;
        for (int frame = p.first; frame <= p.last; ++frame) {
            std::set<int> const shown = anime.imagesOf(frame);
            for (int image : p.images) {
                // The count in a set is 0 or 1, so this means the image is present, not that it is
                // placed exactly once. EXPECT lets one run report every missing picture.
                EXPECT_EQ(1u, shown.count(image)) << "animation " << p.anime << " frame " << frame << " image " << image;
            }
        }
    }
}

// The operation guide stands at the bottom edge of the screen, its picture reaching below it: its
// words lie inside the 1360 x 768 screen in every frame of the guide, so that "STEER TO SELECT" is
// never cut.
TEST(MenuCommonSamples, TheGuidesWordsLieOnTheScreenInEveryFrame) {
    clSampleAnimation const guide(clOperationManual::ANIME);
    ASSERT_TRUE(guide.ok());
    // The box of the picture's words: where it differs from its panel colour inside the frame.
    struct stBox {
        // Starts inside out, so the first differing pixel sets all four sides. If none is found,
        // right stays -1, below left, and the caller's ASSERT_GE catches the picture without
        // words.
        int left = 1 << 20;
        int top = 1 << 20;
        int right = -1;
        int bottom = -1;
    };
    auto const wordsBox = [](int id) {
        stImageFileData const& row = ImageFileList[id];
        int const w = static_cast<int>(row.realSize[0]);
        int const h = static_cast<int>(row.realSize[1]);
        // The picture is generated again with the size and alpha of its table row, so the box
        // comes from the drawn words and not from a table of expected positions.
        nsToolkit::stImage const picture = nsDataGen::SpritePicture(id, row.fileName, w, h, row.alpha != 0);
        nsToolkit::Rgba const panel = nsDataGen::SpritePanelColour(id);
        // Leaves out the picture's border, which also differs from the panel colour and would
        // stretch the box to the full size. The width follows the shorter side: 128 gives 2, 512
        // is held at 6, and anything below 96 gives 1.
        int const frame = std::clamp(std::min(w, h) / 48, 1, 6);
        stBox box;
        for (int y = frame; y < h - frame; ++y) {
            for (int x = frame; x < w - frame; ++x) {
                std::uint8_t const* p = &picture.rgba[4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x))];
                // Compares all the colour components of the panel, so a pixel that differs in just
                // one of them already belongs to the words.
                if (std::equal(panel.begin(), panel.end(), p)) continue;
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
            }
        }
        return box;
    };
    int wordsSeen = 0;
    for (int f = 0; f < guide.frames(); ++f) {
        for (int const image : guide.imagesOf(f)) {
            // Pictures of other shapes are skipped, because the guide may reach below the screen
            // as long as its words do not.
            if (nsDataGen::SpriteShape(nsDataGen::StemOf(ImageFileList[image].fileName)) != nsDataGen::enSpriteShape::Words) {
                continue;
            }
            stSpriteAnimeElement const e = guide.element(f, image);
            stBox const box = wordsBox(image);
            ASSERT_GE(box.right, box.left) << "picture " << image << " shows no words";
            ++wordsSeen;
            float const left = e.tx + e.a * static_cast<float>(box.left);
            float const top = e.ty + e.d * static_cast<float>(box.top);
            // The box holds the last pixel itself, so one is added to reach its far edge: with tx
            // 100, scale 0.5 and box.right 199, the words end at 100 + 0.5 * 200 = 200.
            float const right = e.tx + e.a * static_cast<float>(box.right + 1);
            float const bottom = e.ty + e.d * static_cast<float>(box.bottom + 1);
            EXPECT_TRUE(left >= 0.0f && top >= 0.0f && right <= 1360.0f && bottom <= 768.0f)
                << "frame " << f << " picture " << image << ": words at (" << left << ", " << top << ") to (" << right
                << ", " << bottom << ")";
        }
    }
    // Guards against a test that passes by checking nothing, for instance when no picture counts
    // as words. It compares totals, so it asks for one word picture per frame on average.
    EXPECT_GE(wordsSeen, guide.frames());
}

}  // namespace
