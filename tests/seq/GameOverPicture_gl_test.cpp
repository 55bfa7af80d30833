// The game-over page over the sample tree, as a player sees it: the glow laid over GAME OVER adds
// its light and not a second panel.
#include "seq/ScreenHarness.h"

#include "seq/attract/clSeqGameOverThead.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class GameOverPicture : public ScreenHarness {};

TEST_F(GameOverPicture, TheGlowOverGameOverLeavesItsPanelAsTheOtherPanels) {
    constexpr int SHOWN = 60;  // faded in, the picture held
    CaptureFrame(SHOWN);
    RunScreen(&SeqGameOver, SHOWN + 2);
    SavePicture(SHOWN, "game_over_sample");
    // A corner of the GAME OVER panel (552, 320), away from its words and the glow's spot, and the
    // same corner of the panel above it (552, 40).
    stRGBA const lit = At(SHOWN, 560, 330);
    stRGBA const plain = At(SHOWN, 560, 50);
    EXPECT_GT(plain.r, 40) << "a panel";
    EXPECT_LE(std::abs(lit.r - plain.r), 6);
    EXPECT_LE(std::abs(lit.g - plain.g), 6);
    EXPECT_LE(std::abs(lit.b - plain.b), 6);
}

}  // namespace
