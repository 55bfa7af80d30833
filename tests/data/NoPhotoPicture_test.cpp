// The picture a player-photo slot shows while it has no photo reads as a missing player photo at the
// size the race HUD's own-photo frame shows it: a figure in the middle and large words under it.
#include "datagen/NoPhotoPicture.h"

#include "common/clFotaviImageResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

using stRgb = std::array<int, 3>;

stRgb At(std::string const& picture, int x, int y) {
    std::size_t const at = (static_cast<std::size_t>(y) * FOTAVI_SIZE_W + static_cast<std::size_t>(x)) * 3;
    return {static_cast<std::uint8_t>(picture[at]), static_cast<std::uint8_t>(picture[at + 1]),
            static_cast<std::uint8_t>(picture[at + 2])};
}

bool White(stRgb const& p) {
    return p[0] > 220 && p[1] > 220 && p[2] > 220;
}

// How many pixels of row y differ from the background (the top-left corner) without being words.
int FigureWidth(std::string const& picture, int y) {
    stRgb const background = At(picture, 0, 0);
    int width = 0;
    for (int x = 0; x < FOTAVI_SIZE_W; ++x) {
        stRgb const p = At(picture, x, y);
        width += p != background && !White(p) ? 1 : 0;
    }
    return width;
}

TEST(NoPhotoPicture, AFigureStandsInTheMiddleWithItsHeadNarrowerThanItsShoulders) {
    std::string const picture = nsDataGen::NoPhotoPicture();
    ASSERT_EQ(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE), picture.size());
    EXPECT_EQ(At(picture, 0, 0), At(picture, FOTAVI_SIZE_W - 1, 0)) << "a plain background";
    int const head = FigureWidth(picture, FOTAVI_SIZE_H / 3);
    int const shoulders = FigureWidth(picture, FOTAVI_SIZE_H * 3 / 4);
    EXPECT_GT(head, FOTAVI_SIZE_W / 4);
    EXPECT_GT(shoulders, head + FOTAVI_SIZE_W / 4);
    EXPECT_EQ(At(picture, 0, 0), At(picture, 0, FOTAVI_SIZE_H / 3)) << "the head stands free of the sides";
}

TEST(NoPhotoPicture, ItsWordsAreCentredUnderTheFigureAndLargeEnoughToRead) {
    std::string const picture = nsDataGen::NoPhotoPicture();
    ASSERT_EQ(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE), picture.size());
    int left = FOTAVI_SIZE_W;
    int right = -1;
    int top = FOTAVI_SIZE_H;
    int bottom = -1;
    for (int y = 0; y < FOTAVI_SIZE_H; ++y) {
        for (int x = 0; x < FOTAVI_SIZE_W; ++x) {
            if (!White(At(picture, x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "no words";
    EXPECT_GE(bottom - top + 1, 15) << "letters at least 15 pixels tall";
    EXPECT_GE(right - left + 1, FOTAVI_SIZE_W * 3 / 5) << "the words across most of the width";
    EXPECT_LE(std::abs(left - (FOTAVI_SIZE_W - 1 - right)), 2) << "centred";
    EXPECT_GE(top, FOTAVI_SIZE_H * 3 / 4) << "under the figure";
}

}  // namespace
