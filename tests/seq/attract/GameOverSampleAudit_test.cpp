// The game-over page's sample pictures read GAME OVER once: the pictures laid around and behind
// the words are panels, glows and shadows.
#include "datagen/AttractPagesSample.h"
#include "datagen/SampleFiles.h"
#include "datagen/SpriteWords.h"

#include "data/sprite/sprite_data.h"
#include "support/AnmSummary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int GAME_OVER_ANIMATION = 75;
constexpr int HELD_FRAME = 160;  // the page holds this frame

// The result is empty when the animation is absent from the samples or has 160 frames or fewer,
// since index 160 needs at least 161. The caller has to test for that before it looks at elements.
std::vector<stSpriteAnimeElement> HeldFrame() {
    for (nsDataGen::stSampleAnime const& anime : nsDataGen::AttractPagesAnimes()) {
        if (anime.number != GAME_OVER_ANIMATION) continue;
        std::vector<std::vector<stSpriteAnimeElement>> const frames = AnmFrames(anime.bytes);
        if (static_cast<int>(frames.size()) > HELD_FRAME) return frames[HELD_FRAME];
    }
    return {};
}

TEST(GameOverSampleAudit, TheHeldFrameShowsTheWordsGameOverOnOnePictureOnly) {
    std::vector<stSpriteAnimeElement> const frame = HeldFrame();
    ASSERT_FALSE(frame.empty());
    std::vector<std::string> reading;
    for (stSpriteAnimeElement const& e : frame) {
        // Elements whose fourth multiplier is zero or below are passed over, so a second picture
        // with the same words fails the test only if it is drawn with a positive one.
        if (e.mul[3] <= 0) continue;
        std::string const stem = nsDataGen::StemOf(ImageFileList[e.image].fileName);
        if (nsDataGen::SpriteShape(stem) != nsDataGen::enSpriteShape::Words) continue;
        if (nsDataGen::SpriteWords(stem) == "GAME OVER") reading.push_back(stem);
    }
    // This has to be an ASSERT, because front() below must not be called on an empty vector.
    ASSERT_EQ(reading.size(), 1u) << "pictures reading GAME OVER: " << ::testing::PrintToString(reading);
    EXPECT_EQ(reading.front(), "sel_gameover_gameover") << "the picture the light glows over";
}

}  // namespace
